#include "platform/origin_proxy/proxy_exchange.hpp"

#include "platform/origin_proxy/answer_bytes.hpp"

namespace zeko::platform::origin_proxy {
namespace {

constexpr int kHeadTooLarge = 431;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

Persistence persistence_of(const RequestHead& head) {
  if (head.has_token("Connection", "close")) return Persistence::close;
  if (head.minor_version >= 1) return Persistence::keep;
  return head.has_token("Connection", "keep-alive") ? Persistence::keep_announced : Persistence::close;
}

}  // namespace

void ProxyExchange::receive(std::string_view bytes) {
  if (state_ == State::closed) return;
  input_.append(bytes);
  while (state_ == State::head ? read_head() : state_ == State::body ? read_body() : false) {
  }
}

std::optional<scheme::SchemeRequest> ProxyExchange::take_request() { return std::exchange(ready_, std::nullopt); }

void ProxyExchange::answer(const scheme::SchemeAnswer& answer) {
  if (state_ != State::serving) return;
  finish_exchange(answer.status, answer.headers, answer.body);
  receive({});  // what a pipelining client sent meanwhile
}

void ProxyExchange::refuse_and_close(int status, const HeaderFields& fields) {
  output_ += answer_bytes(status, fields, {}, false, Persistence::close);
  input_.clear();
  state_ = State::closed;
}

void ProxyExchange::finish_exchange(int status, const HeaderFields& fields, std::span<const std::uint8_t> body) {
  output_ += answer_bytes(status, fields, body, !head_only_, persistence_);
  state_ = persistence_ == Persistence::close ? State::closed : State::head;
  if (state_ == State::closed) input_.clear();
}

// Returns whether it made progress that may let the next step go on.
bool ProxyExchange::read_head() {
  // Empty lines before a request line are read past (RFC 9112 2.2).
  std::size_t start = 0;
  while (input_.compare(start, 2, "\r\n") == 0) start += 2;
  if (start > 0) {
    input_.erase(0, start);
    scanned_ = 0;
  }
  const std::size_t end = input_.find("\r\n\r\n", scanned_);
  if (end == std::string::npos) {
    if (input_.size() > kMaxHeadBytes) refuse_and_close(kHeadTooLarge);
    scanned_ = input_.size() < 3 ? 0 : input_.size() - 3;
    return false;
  }
  if (end + 4 > kMaxHeadBytes) {
    refuse_and_close(kHeadTooLarge);
    return false;
  }
  const HeadParse parsed = parse_request_head(std::string_view(input_).substr(0, end + 2));
  input_.erase(0, end + 4);
  scanned_ = 0;
  if (!parsed.head) {
    refuse_and_close(parsed.status);
    return false;
  }
  const RequestHead& head = *parsed.head;
  const FramingResult framing = body_framing(head);
  if (!framing.framing) {
    refuse_and_close(framing.status);
    return false;
  }

  persistence_ = persistence_of(head);
  head_only_ = head.method == "HEAD";
  verdict_ = gate_.judge(head);
  body_ = BodySkipper(*framing.framing);
  // A client that waits for leave to send its body gets it only for a request that is served;
  // a refused one is answered at once, and the body it may still send is not read.
  if (!body_.done() && head.minor_version >= 1 && head.has_token("Expect", "100-continue")) {
    if (verdict_.status != 0) {
      refuse_and_close(verdict_.status, verdict_.fields);
      return false;
    }
    output_ += kContinue;
  }
  if (verdict_.status == 0) request_ = {head.method, std::move(verdict_.url), head.fields, {}};
  state_ = State::body;
  return true;
}

bool ProxyExchange::read_body() {
  const std::size_t used = body_.consume(input_);
  input_.erase(0, used);
  if (body_.failed()) {
    refuse_and_close(400);
    return false;
  }
  if (!body_.done()) return false;
  if (verdict_.status == 0) {
    ready_ = std::move(request_);
    request_ = {};
    state_ = State::serving;
    return false;
  }
  finish_exchange(verdict_.status, verdict_.fields, {});
  return state_ == State::head;
}

}  // namespace zeko::platform::origin_proxy

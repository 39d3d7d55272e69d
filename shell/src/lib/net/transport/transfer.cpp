#include "net/transport/transfer.hpp"

#include <algorithm>
#include <array>
#include <exception>

#include "base/ascii.hpp"
#include "net/http_syntax.hpp"
#include "net/reason_phrase.hpp"
#include "net/transport/hop_handle.hpp"
#include "net/transport/transfer_engine.hpp"

namespace zeko::net {
namespace {

constexpr unsigned kDefaultRedirectLimit = 10;
// Received bytes held for the page before the network is paused, and the level that resumes it.
constexpr std::size_t kQueueLimit = 2u << 20;
constexpr std::size_t kResumeBelow = 512u << 10;
// The most bytes one read answers; smaller pieces from the network are gathered up to this.
// Chunks keep room for the one flag byte the answer appends, so that it never copies them.
constexpr std::size_t kChunkTarget = 1u << 20;

// Headers that describe a request body; they go when a redirect drops the body.
constexpr std::array<std::string_view, 4> kBodyHeaders{"content-type", "content-encoding", "content-language",
                                                       "content-location"};

bool is_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<int> status_of(std::string_view status_line) {
  // "HTTP/1.1 200 OK", "HTTP/2 204"
  const auto space = status_line.find(' ');
  if (space == std::string_view::npos || status_line.size() < space + 4) return std::nullopt;
  const auto code = status_line.substr(space + 1, 3);
  if (!std::all_of(code.begin(), code.end(), [](char c) { return base::is_ascii_digit(c); })) return std::nullopt;
  return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

std::optional<std::string> header_value(const HeaderList& headers, std::string_view name) {
  for (const auto& [n, v] : headers) {
    if (n == name) return v;
  }
  return std::nullopt;
}

}  // namespace

Transfer::Transfer(ClientRequest request, std::shared_ptr<const ClientServices> services)
    : request_(std::move(request)), services_(std::move(services)) {}

Transfer::~Transfer() = default;

// ---- request side ----

bool Transfer::send(SendDone done) {
  {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::Fresh) return false;
    phase_ = Phase::AwaitingHead;
    send_done_ = std::move(done);
  }
  schedule_hop();
  return true;
}

void Transfer::cancel() {
  SendDone send_done;
  std::deque<ReadDone> readers;
  {
    std::lock_guard lock(mutex_);
    if (phase_ == Phase::Cancelled) return;
    phase_ = Phase::Cancelled;
    send_done = std::move(send_done_);
    send_done_ = nullptr;
    readers.swap(readers_);
    chunks_.clear();
    queued_ = 0;
  }
  cancelled_ = true;
  if (send_done) send_done({std::string(kRequestCanceled), {}, nullptr});
  for (auto& reader : readers) reader({ReadResult::Kind::Failed, {}, std::string(kRequestCanceled)});
  wake_engine();
}

void Transfer::prepare_ahead() {
  services_->engine->with([&](TransferEngine& engine) {
    engine.prepare([self = shared_from_this()] {
      if (self->cancelled_) return;
      const auto& settings = self->services_->settings;
      try {
        self->first_proxy_ = choose_proxy(self->request_.url, self->request_.options.proxy, settings.env,
                                          settings.desktop_proxy);
      } catch (const std::exception&) {
        // The hop looks again, and fails there.
      }
    });
  });
}

void Transfer::schedule_hop() {
  bool scheduled = false;
  services_->engine->with([&](TransferEngine& engine) {
    engine.prepare([self = shared_from_this()] { self->start_hop(); });
    scheduled = true;
  });
  if (!scheduled) fail_head(sending_error());
}

void Transfer::start_hop() {
  if (cancelled_) return;
  try {
    const auto& settings = services_->settings;
    HeaderList headers = hop_headers(request_.method, request_.body.has_value(), request_.headers,
                                     request_.origin, settings.user_agent);
    if (auto cookies = services_->cookies->jar().cookie_header(request_.url); !cookies.empty()) {
      headers.emplace_back("cookie", std::move(cookies));
    }
    // The same thread prepared the first hop's ahead (and in order); a redirect looks anew.
    const auto proxy = redirects_ == 0 && first_proxy_
                           ? *first_proxy_
                           : choose_proxy(request_.url, request_.options.proxy, settings.env, settings.desktop_proxy);
    auto handle = make_hop_handle(request_, headers, proxy, settings, {&header_callback, &write_callback, this});
    hop_ = Hop{};
    hop_.easy = std::move(handle.easy);
    hop_.headers = std::move(handle.headers);
  } catch (const std::exception&) {
    return fail_head(sending_error());
  }
  bool added = false;
  services_->engine->with([&](TransferEngine& engine) {
    engine.add(shared_from_this());
    added = true;
  });
  if (!added) fail_head(sending_error());
}

std::string Transfer::sending_error() const { return "error sending request for url (" + request_.url.href + ")"; }

void Transfer::fail_head(std::string text) {
  SendDone done;
  std::deque<ReadDone> readers;
  {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::AwaitingHead) return;
    phase_ = Phase::Failed;
    done = std::move(send_done_);
    send_done_ = nullptr;
    // Reads sent ahead of the head fail with the request, and so does any later one.
    body_error_ = text;
    readers.swap(readers_);
  }
  for (auto& reader : readers) reader({ReadResult::Kind::Failed, {}, body_error_});
  if (done) done({std::move(text), {}, nullptr});
}

// ---- engine side ----

std::size_t Transfer::header_callback(char* data, std::size_t size, std::size_t count, void* self) {
  const std::size_t n = size * count;
  try {
    return static_cast<Transfer*>(self)->on_header_line(std::string_view(data, n)) ? n : 0;
  } catch (...) {
    return 0;
  }
}

std::size_t Transfer::write_callback(char* data, std::size_t size, std::size_t count, void* self) {
  try {
    return static_cast<Transfer*>(self)->on_body(data, size * count);
  } catch (...) {
    return 0;
  }
}

bool Transfer::on_header_line(std::string_view line) {
  if (hop_.head_sent) return true;  // trailers of the body
  if (cancelled_) return false;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);

  if (line.starts_with("HTTP/")) {
    const auto status = status_of(line);
    if (!status) return false;
    hop_.status = *status;
    hop_.response_headers.clear();
    return true;
  }
  if (line.empty()) return on_end_of_head();
  if (line.front() == ' ' || line.front() == '\t') {
    // An obsolete folded line continues the previous value.
    if (!hop_.response_headers.empty()) {
      auto& value = hop_.response_headers.back().second;
      value += ' ';
      value += trim_ows(line);
    }
    return true;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return true;
  hop_.response_headers.emplace_back(base::ascii_lower(trim_ows(line.substr(0, colon))),
                                     std::string(trim_ows(line.substr(colon + 1))));
  return true;
}

bool Transfer::on_end_of_head() {
  const int status = hop_.status;
  if (status >= 100 && status < 200 && status != 101) {
    hop_.response_headers.clear();  // an interim response; the real one follows
    return true;
  }

  std::vector<std::string> set_cookies;
  for (const auto& [name, value] : hop_.response_headers) {
    if (name == "set-cookie") set_cookies.push_back(value);
  }
  if (!set_cookies.empty()) {
    services_->cookies->jar().store(request_.url, set_cookies);
    services_->cookies->save();
  }

  const auto location = header_value(hop_.response_headers, "location");
  const unsigned limit = request_.options.max_redirections.value_or(kDefaultRedirectLimit);
  if (is_redirect(status) && location && limit > 0) {
    if (redirects_ >= limit) {
      hop_.outcome = Hop::Outcome::RedirectFailed;
      return false;
    }
    hop_.redirect_to = request_.url.resolve(*location);
    hop_.outcome = hop_.redirect_to ? Hop::Outcome::Redirect : Hop::Outcome::RedirectFailed;
    return false;  // the redirect's own body is not read
  }

  for (const auto& [name, value] : hop_.response_headers) {
    if (!is_valid_utf8(value)) {
      hop_.outcome = Hop::Outcome::Failed;
      hop_.failure = "failed to read the response header " + name + " as UTF-8 text";
      return false;
    }
  }

  ResponseHead head{status, std::string(reason_phrase(status)), request_.url.href, hop_.response_headers};
  // Nothing the page could read follows a null-body status or the answer to a HEAD: the hop ends
  // here, so the connection and this transfer, with the request's body, go now rather than when
  // the page closes the id.
  const bool bodiless = is_null_body_status(status) || request_.method == "HEAD";
  SendDone done;
  std::deque<ReadDone> early_readers;
  {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::AwaitingHead) return false;
    phase_ = bodiless ? Phase::Finished : Phase::Streaming;
    done = std::move(send_done_);
    send_done_ = nullptr;
    if (bodiless) early_readers.swap(readers_);
  }
  hop_.head_sent = true;
  if (!bodiless) {
    done({std::nullopt, std::move(head), shared_from_this()});
    return true;
  }
  // Reads sent ahead of the head learn that nothing follows.
  for (auto& reader : early_readers) reader({ReadResult::Kind::End, {}, {}});
  // A HEAD answer's stream is read by the page, and ends at once.
  auto body = is_null_body_status(status) ? nullptr : make_memory_body({});
  done({std::nullopt, std::move(head), std::move(body)});
  return false;  // libcurl stops the hop and closes its connection
}

std::size_t Transfer::on_body(const char* text, std::size_t size) {
  if (!hop_.head_sent) return size;  // nothing of an interim response is ours
  // As bytes of the chunks' own type, so that they are copied as one block, not one by one.
  const auto* data = reinterpret_cast<const std::uint8_t*>(text);
  std::lock_guard lock(mutex_);
  if (phase_ != Phase::Streaming) return 0;
  if (queued_ >= kQueueLimit) {
    paused_ = true;
    return CURL_WRITEFUNC_PAUSE;  // libcurl hands the same bytes again after the resume
  }
  // Waiting reads are served once libcurl has handed over all it has just received
  // (serve_waiting_reads), so that each gets one chunk of it rather than a piece each.
  if (chunks_.empty() || chunks_.back().size() + size > kChunkTarget) {
    chunks_.emplace_back().reserve(std::max(size, kChunkTarget) + 1);
  }
  chunks_.back().insert(chunks_.back().end(), data, data + size);
  queued_ += size;
  return size;
}

bool Transfer::take_chunk_locked(ReadResult& result) {
  if (chunks_.empty()) return false;
  result.kind = ReadResult::Kind::Chunk;
  result.bytes = std::move(chunks_.front());
  chunks_.pop_front();
  queued_ -= result.bytes.size();
  if (paused_ && queued_ < kResumeBelow) {
    paused_ = false;
    resume_requested_ = true;
    return true;
  }
  return false;
}

void Transfer::serve_waiting_reads() {
  std::vector<std::pair<ReadDone, ReadResult>> served;
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    while (!readers_.empty() && !chunks_.empty()) {
      ReadResult result;
      wake = take_chunk_locked(result) || wake;
      served.emplace_back(std::move(readers_.front()), std::move(result));
      readers_.pop_front();
    }
  }
  if (wake) wake_engine();
  for (auto& [reader, result] : served) reader(std::move(result));
}

bool Transfer::take_resume_request() {
  std::lock_guard lock(mutex_);
  return std::exchange(resume_requested_, false);
}

void Transfer::drop_hop() {
  hop_.easy.reset();
  hop_.headers.reset();
}

void Transfer::on_hop_done(CURLcode result) {
  const Hop::Outcome outcome = hop_.outcome;
  const bool head_sent = hop_.head_sent;
  std::optional<Url> target = std::move(hop_.redirect_to);
  std::string failure = std::move(hop_.failure);
  drop_hop();

  if (head_sent) return finish_body(result);
  switch (outcome) {
    case Hop::Outcome::Redirect: return follow_redirect(std::move(*target));
    case Hop::Outcome::RedirectFailed:
      return fail_head("error following redirect for url (" + request_.url.href + ")");
    case Hop::Outcome::Failed: return fail_head(std::move(failure));
    case Hop::Outcome::Pending: return fail_head(sending_error());
  }
}

void Transfer::follow_redirect(Url target) {
  if (cancelled_) return;
  // A redirect may not lead out of the scope the page was granted.
  if (!request_.scope || !request_.scope->allows(target)) {
    return fail_head("url not allowed on the configured scope: " + target.href);
  }
  ++redirects_;
  const int status = hop_.status;
  // As browsers do: 303 becomes GET (HEAD stays HEAD), and so does a POST after 301 or 302;
  // 307 and 308 keep the method and the body.
  const bool to_get = (status == 303 && request_.method != "HEAD") ||
                      ((status == 301 || status == 302) && request_.method == "POST");
  if (to_get) {
    request_.method = "GET";
    request_.body.reset();
    std::erase_if(request_.headers, [](const auto& h) {
      return std::find(kBodyHeaders.begin(), kBodyHeaders.end(), h.first) != kBodyHeaders.end();
    });
  }
  // Credentials meant for one origin are not handed to another.
  if (!target.same_origin(request_.url)) {
    std::erase_if(request_.headers, [](const auto& h) { return h.first == "authorization"; });
  }
  request_.url = std::move(target);
  schedule_hop();
}

void Transfer::finish_body(CURLcode result) {
  serve_waiting_reads();  // what arrived last goes first
  std::deque<ReadDone> readers;
  ReadResult outcome;
  {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::Streaming) return;
    if (result == CURLE_OK) {
      phase_ = Phase::Finished;
      outcome.kind = ReadResult::Kind::End;
    } else {
      phase_ = Phase::Failed;
      body_error_ = std::string("request or response body error: ") + curl_easy_strerror(result);
      outcome = {ReadResult::Kind::Failed, {}, body_error_};
    }
    // Reads still waiting once what was queued went out learn the end now.
    if (chunks_.empty()) readers.swap(readers_);
  }
  for (auto& reader : readers) reader(outcome);
}

void Transfer::read(ReadDone done) {
  ReadResult result;
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    // Reads are served in the order they came: one that finds others waiting (libcurl has just
    // handed over bytes that are not yet theirs) waits behind them.
    const bool streaming = phase_ == Phase::Fresh || phase_ == Phase::AwaitingHead || phase_ == Phase::Streaming;
    if (streaming && !readers_.empty()) {
      readers_.push_back(std::move(done));
      return;
    }
    if (!chunks_.empty()) {
      wake = take_chunk_locked(result);
    } else {
      switch (phase_) {
        case Phase::Fresh:
        case Phase::AwaitingHead:
        case Phase::Streaming: readers_.push_back(std::move(done)); return;
        case Phase::Finished: result.kind = ReadResult::Kind::End; break;
        case Phase::Failed: result = {ReadResult::Kind::Failed, {}, body_error_}; break;
        case Phase::Cancelled: result = {ReadResult::Kind::Failed, {}, std::string(kRequestCanceled)}; break;
      }
    }
  }
  if (wake) wake_engine();
  done(std::move(result));
}

void Transfer::wake_engine() const {
  services_->engine->with([](TransferEngine& engine) { engine.wake(); });
}

}  // namespace zeko::net

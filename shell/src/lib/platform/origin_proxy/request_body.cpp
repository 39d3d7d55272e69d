#include "platform/origin_proxy/request_body.hpp"

#include <algorithm>
#include <charconv>

namespace zeko::platform::origin_proxy {
namespace {

constexpr int kBadRequest = 400;
constexpr int kNotImplemented = 501;
// A chunk-size line holds at most 16 hex digits and a few extensions; trailers are fields.
constexpr std::size_t kMaxChunkLine = 4096;
constexpr std::size_t kMaxTrailer = 64 * 1024;

std::optional<std::uint64_t> decimal(std::string_view s) {
  std::uint64_t n = 0;
  if (s.empty() || s.size() > 19) return std::nullopt;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

FramingResult body_framing(const RequestHead& head) {
  FramingResult result;
  const auto codings = head.values("Transfer-Encoding");
  const auto lengths = head.values("Content-Length");
  if (!codings.empty()) {
    // Both framings at once is how requests are smuggled: refused (RFC 9112 6.1).
    if (!lengths.empty()) {
      result.status = kBadRequest;
      return result;
    }
    // chunked must be the final coding; any other coding is one this proxy does not read.
    std::string_view last;
    std::size_t count = 0;
    for (std::string_view list : codings) {
      while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view coding = trim(list.substr(0, comma));
        if (!coding.empty()) {
          last = coding;
          ++count;
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
      }
    }
    if (count == 0 || !iequals(last, "chunked")) {
      result.status = kBadRequest;
      return result;
    }
    if (count > 1) {
      result.status = kNotImplemented;
      return result;
    }
    result.framing = BodyFraming{BodyFraming::Kind::chunked, 0};
    return result;
  }
  if (lengths.empty()) {
    result.framing = BodyFraming{};
    return result;
  }
  // Repeated lengths are accepted only when they all say the same (RFC 9110 8.6).
  std::optional<std::uint64_t> length;
  for (std::string_view list : lengths) {
    while (true) {
      const std::size_t comma = list.find(',');
      const auto n = decimal(trim(list.substr(0, comma)));
      if (!n || (length && *length != *n)) {
        result.status = kBadRequest;
        return result;
      }
      length = n;
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  }
  result.framing = *length == 0 ? BodyFraming{} : BodyFraming{BodyFraming::Kind::length, *length};
  return result;
}

BodySkipper::BodySkipper(BodyFraming framing) : remaining_(framing.length) {
  switch (framing.kind) {
    case BodyFraming::Kind::none: state_ = State::done; break;
    case BodyFraming::Kind::length: state_ = State::data; break;
    case BodyFraming::Kind::chunked: state_ = State::size_line; break;
  }
  chunked_ = framing.kind == BodyFraming::Kind::chunked;
}

std::size_t BodySkipper::take_line(std::string_view input, bool& complete) {
  const std::size_t lf = input.find('\n');
  const std::size_t taken = lf == std::string_view::npos ? input.size() : lf + 1;
  line_.append(input.substr(0, taken));
  complete = lf != std::string_view::npos;
  return taken;
}

// chunk-size [ chunk-ext ] CRLF (RFC 9112 7.1); extensions are read past.
void BodySkipper::on_size_line() {
  if (!line_.ends_with("\r\n")) {
    state_ = State::failed;
    return;
  }
  const std::string_view line(line_.data(), line_.size() - 2);
  const std::size_t digits = std::min(line.find_first_not_of("0123456789abcdefABCDEF"), line.size());
  std::uint64_t size = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + digits, size, 16);
  const std::string_view rest = trim(line.substr(digits));
  if (digits == 0 || digits > 16 || error != std::errc() || end != line.data() + digits ||
      (!rest.empty() && rest.front() != ';')) {
    state_ = State::failed;
    return;
  }
  remaining_ = size;
  state_ = size == 0 ? State::trailer : State::data;
}

// trailer-section = *( field-line CRLF ) CRLF: only its end counts.
void BodySkipper::on_trailer_line() {
  if (!line_.ends_with("\r\n")) {
    state_ = State::failed;
    return;
  }
  state_ = line_.size() == 2 ? State::done : State::trailer;
}

std::size_t BodySkipper::consume(std::string_view input) {
  std::size_t used = 0;
  while (used < input.size() && state_ != State::done && state_ != State::failed) {
    const std::string_view rest = input.substr(used);
    switch (state_) {
      case State::data: {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, rest.size()));
        used += n;
        remaining_ -= n;
        if (remaining_ == 0) state_ = chunked_ ? State::data_end : State::done;
        break;
      }
      case State::data_end: {
        // The CRLF after a chunk's data.
        line_.push_back(rest.front());
        ++used;
        if (line_.size() == 2) {
          state_ = line_ == "\r\n" ? State::size_line : State::failed;
          line_.clear();
        }
        break;
      }
      case State::size_line:
      case State::trailer: {
        bool complete = false;
        const std::size_t taken = take_line(rest, complete);
        used += taken;
        if (state_ == State::trailer) trailer_bytes_ += taken;
        if (line_.size() > kMaxChunkLine || trailer_bytes_ > kMaxTrailer) {
          state_ = State::failed;
          break;
        }
        if (!complete) break;
        if (state_ == State::size_line) on_size_line(); else on_trailer_line();
        line_.clear();
        break;
      }
      case State::done:
      case State::failed: break;
    }
  }
  return used;
}

}  // namespace zeko::platform::origin_proxy

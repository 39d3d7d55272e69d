#pragma once
// Where a request's body ends (RFC 9112 6). The serving steps read no body, so the proxy only
// reads past it, chunk by chunk, keeping none of it: what it holds stays small whatever the
// page sends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/origin_proxy/request_head.hpp"

namespace zeko::platform::origin_proxy {

struct BodyFraming {
  enum class Kind { none, length, chunked };
  Kind kind = Kind::none;
  std::uint64_t length = 0;  // Kind::length
};

struct FramingResult {
  std::optional<BodyFraming> framing;
  int status = 0;  // without a framing: 400, or 501 for a transfer coding other than chunked
};

FramingResult body_framing(const RequestHead& head);

class BodySkipper {
 public:
  explicit BodySkipper(BodyFraming framing = {});

  // Reads what belongs to the body from the front of `input`; returns how many bytes that is.
  std::size_t consume(std::string_view input);
  bool done() const { return state_ == State::done; }
  bool failed() const { return state_ == State::failed; }

 private:
  enum class State { size_line, data, data_end, trailer, done, failed };
  std::size_t take_line(std::string_view input, bool& complete);
  void on_size_line();
  void on_trailer_line();

  State state_;
  bool chunked_ = false;
  std::uint64_t remaining_ = 0;  // of the body (length) or of the current chunk (chunked)
  std::string line_;             // a chunk-size line or a trailer field line, as it arrives
  std::size_t trailer_bytes_ = 0;
};

}  // namespace zeko::platform::origin_proxy

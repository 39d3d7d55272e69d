#pragma once
// The page-origin proxy's side of one client connection, without the connection itself: bytes
// from the client go in, requests for the serving steps and bytes for the client come out.
// Requests on one connection are answered one at a time, in order (keep-alive and pipelining).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/origin_proxy/answer_bytes.hpp"
#include "platform/origin_proxy/proxy_gate.hpp"
#include "platform/origin_proxy/request_body.hpp"
#include "scheme/embedded_scheme.hpp"

namespace zeko::platform::origin_proxy {

// A head longer than this is refused (431) and the connection closed.
inline constexpr std::size_t kMaxHeadBytes = 1024 * 1024;

class ProxyExchange {
 public:
  explicit ProxyExchange(const ProxyGate& gate) : gate_(gate) {}

  void receive(std::string_view bytes);

  // The request waiting for its answer, once; nothing is read meanwhile.
  std::optional<scheme::SchemeRequest> take_request();
  // The serving steps' answer to the request taken last.
  void answer(const scheme::SchemeAnswer& answer);

  // Bytes to send to the client, in order.
  std::string take_output() { return std::exchange(output_, {}); }

  bool wants_input() const { return state_ == State::head || state_ == State::body; }
  // No more requests on this connection: close it once the output is sent.
  bool closing() const { return state_ == State::closed; }

 private:
  enum class State { head, body, serving, closed };
  bool read_head();
  bool read_body();
  void refuse_and_close(int status, const HeaderFields& fields = {});
  void finish_exchange(int status, const HeaderFields& fields, std::span<const std::uint8_t> body);

  const ProxyGate& gate_;
  State state_ = State::head;
  std::string input_;
  std::size_t scanned_ = 0;  // of input_, for the end of the head
  std::string output_;
  // The request being read or served.
  Verdict verdict_;
  scheme::SchemeRequest request_;
  std::optional<scheme::SchemeRequest> ready_;
  BodySkipper body_;
  bool head_only_ = false;
  Persistence persistence_ = Persistence::keep;
};

}  // namespace zeko::platform::origin_proxy

#include "platform/origin_proxy/answer_bytes.hpp"

#include <algorithm>

#include "net/reason_phrase.hpp"

namespace zeko::platform::origin_proxy {
namespace {

bool is_framing(std::string_view name) {
  return iequals(name, "Content-Length") || iequals(name, "Transfer-Encoding") || iequals(name, "Connection");
}

bool breaks_head(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

}  // namespace

std::string answer_bytes(int status, const HeaderFields& fields, std::span<const std::uint8_t> body, bool with_body,
                         Persistence persistence) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(net::reason_phrase(status)) + "\r\n";
  for (const auto& [name, value] : fields) {
    if (name.empty() || is_framing(name) || breaks_head(name) || breaks_head(value) ||
        name.find(':') != std::string::npos)
      continue;
    out += name + ": " + value + "\r\n";
  }
  out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  if (persistence == Persistence::close) out += "Connection: close\r\n";
  if (persistence == Persistence::keep_announced) out += "Connection: keep-alive\r\n";
  out += "\r\n";
  if (with_body) out.append(reinterpret_cast<const char*>(body.data()), body.size());
  return out;
}

}  // namespace zeko::platform::origin_proxy

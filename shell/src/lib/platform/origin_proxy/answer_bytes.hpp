#pragma once
// One HTTP/1.1 answer as it goes on the wire: status line, the given fields, the framing.

#include <cstdint>
#include <span>
#include <string>

#include "platform/origin_proxy/request_head.hpp"

namespace zeko::platform::origin_proxy {

enum class Persistence { keep, keep_announced, close };  // keep_announced: for an HTTP/1.0 client

// The framing (Content-Length, Connection) is the transport's own: such fields among `fields`
// are not copied, nor is any field that could break the head. `with_body` is false for HEAD.
std::string answer_bytes(int status, const HeaderFields& fields, std::span<const std::uint8_t> body, bool with_body,
                         Persistence persistence);

}  // namespace zeko::platform::origin_proxy

#pragma once
// Base64 (RFC 4648) as the bridge carries bytes, with the WHATWG forgiving decoder.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zeko::net {

std::string base64_encode(std::span<const std::uint8_t> bytes);
// Forgiving-base64 decode: ASCII white space is ignored and the padding may be left out;
// nullopt for any other character or a length that cannot be base64.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace zeko::net

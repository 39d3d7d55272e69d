#pragma once
// Standard base64 (RFC 4648, section 4, with padding): how bytes cross the page bridge. One
// encoder, and two decoders that differ on purpose: the command channel's own messages are
// decoded strictly, a fetch's body and data URLs the forgiving way the web platform does.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zeko::base {

std::string base64_encode(std::span<const std::uint8_t> bytes);

// Strict: only the standard alphabet, padded to a multiple of four, no whitespace, zero unused
// bits in the last group. nullopt for anything else.
std::optional<std::vector<std::uint8_t>> base64_decode_strict(std::string_view text);

// Forgiving (WHATWG): ASCII white space is ignored and the padding may be left out; nullopt for
// any other character or a length that cannot be base64.
std::optional<std::vector<std::uint8_t>> base64_decode_forgiving(std::string_view text);

}  // namespace zeko::base

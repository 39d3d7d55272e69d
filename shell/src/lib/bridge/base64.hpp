#pragma once
// Standard base64 (RFC 4648, section 4, with padding): how bytes cross the page bridge.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zeko::bridge {

std::string base64_encode(std::span<const std::uint8_t> bytes);

// Strict: only the standard alphabet, padded to a multiple of four, no whitespace, zero unused
// bits in the last group. nullopt for anything else.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace zeko::bridge

#pragma once
// Decoding of one complete Brotli stream (RFC 7932).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zeko::assets {

// The decoded bytes, or nullopt unless the decoder reports success with every input byte consumed
// (a truncated stream, a corrupt one and one followed by stray bytes all fail).
// Throws std::bad_alloc when no decoder can be created.
std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream);

}  // namespace zeko::assets

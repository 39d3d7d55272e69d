#pragma once
// Secrets drawn afresh from the system's random source.

#include <cstddef>
#include <optional>
#include <string>

namespace zeko::base {

// `bytes` random bytes as lower-case hexadecimal digits (two per byte); nullopt when the system's
// random source cannot be read.
std::optional<std::string> random_hex_secret(std::size_t bytes);

}  // namespace zeko::base

#pragma once
// Tells a file's type from its first bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zeko::scheme {

// Formats with a byte signature are tried first, the text formats (HTML, XML, shell script) last;
// the first that fits gives the verdict. Plain text gets none.
std::optional<std::string_view> sniff_content_type(std::span<const std::uint8_t> content) noexcept;

}  // namespace zeko::scheme

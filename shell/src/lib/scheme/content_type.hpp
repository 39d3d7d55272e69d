#pragma once
// The content type of an answer, from the content found and the resolved request path P.

#include <cstdint>
#include <span>
#include <string_view>

namespace zeko::scheme {

// The text after the last "." of the path (the whole path when it holds none), looked up exactly,
// letter case included; anything not in the table is "text/html".
std::string_view content_type_by_extension(std::string_view path) noexcept;

// A path ending in ".svg" goes by its extension alone; otherwise a sniffed verdict wins, unless it
// is "text/plain", and the extension decides the rest.
std::string_view choose_content_type(std::span<const std::uint8_t> content, std::string_view path) noexcept;

}  // namespace zeko::scheme

/*
 * Stateless byte-level checks that neither allocate nor change their input; the trimmed view
 * points into the caller's text and lives only as long as it does.
 */
#include "net/http_syntax.hpp"

#include <algorithm>
#include <cstdint>

#include "base/ascii.hpp"

namespace zeko::net {

bool is_token_char(char c) {
  if (base::is_ascii_alphanumeric(c)) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_token_char);
}

bool is_valid_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up would be negative and fall below 0x20, so UTF-8
    // text would be refused without this cast.
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\t') || b == 0x7f;
  });
}

std::string_view trim_ows(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (b < 0x80) { ++i; continue; }
    // Lead bytes 0xc0 and 0xc1 could only start overlong two-byte forms; leaving them out here is
    // why the later overlong check covers just three and four bytes.
    if (b >= 0xc2 && b <= 0xdf) { extra = 1; cp = b & 0x1fu; }
    else if (b >= 0xe0 && b <= 0xef) { extra = 2; cp = b & 0x0fu; }
    else if (b >= 0xf0 && b <= 0xf4) { extra = 3; cp = b & 0x07u; }
    else return false;
    // The last continuation byte sits at i + extra, so a sequence cut off by the end of the text
    // is refused before it is read.
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + k]);
      if ((cont & 0xc0u) != 0x80u) return false;
      // Each step appends six bits: e2 82 ac goes 0x2, 0x82, 0x20ac.
      cp = (cp << 6) | (cont & 0x3fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

}  // namespace zeko::net

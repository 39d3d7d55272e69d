#pragma once
// Character classes and checks of HTTP's syntax (RFC 9110) shared by the request and cookie code.

#include <string>
#include <string_view>

namespace zeko::net {

constexpr bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string ascii_lower(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);
bool ascii_istarts_with(std::string_view text, std::string_view prefix);

// tchar: the characters of a method or a header name.
bool is_token_char(char c);
bool is_token(std::string_view text);

// A header value may hold no control character but tab (bytes 0-8, 10-31 and 127 are refused).
bool is_valid_header_value(std::string_view value);

// Space and tab trimmed from both ends.
std::string_view trim_ows(std::string_view text);

bool is_valid_utf8(std::string_view text);

}  // namespace zeko::net

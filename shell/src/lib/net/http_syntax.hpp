#pragma once
// Character classes and checks of HTTP's syntax (RFC 9110) shared by the request and cookie code.

#include <string>
#include <string_view>

namespace zeko::net {

// tchar: the characters of a method or a header name.
bool is_token_char(char c);
bool is_token(std::string_view text);

// A header value may hold no control character but tab (bytes 0-8, 10-31 and 127 are refused).
bool is_valid_header_value(std::string_view value);

// Space and tab trimmed from both ends.
std::string_view trim_ows(std::string_view text);

bool is_valid_utf8(std::string_view text);

}  // namespace zeko::net

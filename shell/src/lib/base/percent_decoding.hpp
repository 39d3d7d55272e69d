#pragma once
// Percent-decoding as URLs use it.

#include <string>
#include <string_view>

namespace zeko::base {

// "%" followed by two hexadecimal digits (either case) becomes the byte they give; any other
// "%" stays as it is. The result is bytes: it need not be UTF-8.
std::string percent_decode(std::string_view text);

}  // namespace zeko::base

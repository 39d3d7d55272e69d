#pragma once
#include <string_view>

namespace zeko::net {
// The standard reason phrase of an HTTP status code; empty for a code that has none.
std::string_view reason_phrase(int status);
}

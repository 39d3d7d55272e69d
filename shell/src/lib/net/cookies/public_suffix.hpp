#pragma once
#include <string_view>

namespace zeko::net {
// Whether a domain is a public suffix ("com", "co.uk", "github.io"), by libpsl's built-in list.
bool is_public_suffix(std::string_view domain);
}

#pragma once
// The origin (scheme, host, port) of a URL, for deciding whether a page is the shell's own.

#include <optional>
#include <string>
#include <string_view>

namespace zeko::acl {

// "scheme://host[:port]" with scheme and host in lower case and a default port (80 for http,
// 443 for https) left out; nullopt for a URL without an authority or with a malformed one.
std::optional<std::string> origin_of(std::string_view url);

// Whether the URL lies on the given origin: same scheme, host and port.
bool is_on_origin(std::string_view url, std::string_view origin);

}  // namespace zeko::acl

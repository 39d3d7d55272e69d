#pragma once
// From a request URL to the resolved path P and to the table keys derived from a path.

#include <string>
#include <string_view>

namespace zeko::scheme {

// The part of the URL after the page origin, query and fragment cut; empty when the URL is not
// on the page origin or names nothing after it.
std::string_view request_path_of(std::string_view url, std::string_view origin) noexcept;

// The resolved path P: one trailing "/" removed, percent-decoded, read as UTF-8 (invalid
// sequences become U+FFFD), one leading "/" removed; an empty result is "index.html".
std::string resolve_request_path(std::string_view request_path);

// "/" + the path's segments joined by "/": "/" and "\" both separate, empty and "." segments are
// dropped, ".." stays a segment of its own. The key of an empty path is "/".
std::string asset_key(std::string_view path);

}  // namespace zeko::scheme

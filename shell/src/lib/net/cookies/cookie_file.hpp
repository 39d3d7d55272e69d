#pragma once
// The cookie file ".cookies": one compact JSON array of
//   {"raw_cookie": text, "path": [text, bool], "domain": {"HostOnly": h} | {"Suffix": d} | "NotPresent" | "Empty",
//    "expires": {"AtUtc": "YYYY-MM-DDTHH:MM:SSZ"}}
// holding the unexpired persistent cookies; "[]" for none.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/cookies/cookie.hpp"

namespace zeko::net {

std::string serialize_cookie_file(const std::vector<Cookie>& cookies);

// The cookies of a file's text that have not expired at `now`, in file order; nullopt when the
// text is not a stored jar (an empty file included). White space may follow the array.
std::optional<std::vector<Cookie>> parse_cookie_file(std::string_view text, Seconds now);

}  // namespace zeko::net

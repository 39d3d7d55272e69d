#pragma once
// The times a cookie carries: the cookie-date algorithm of RFC 6265 section 5.1.1, and the two
// forms the cookie file writes.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zeko::net {

using Seconds = std::chrono::sys_seconds;

// The date of an Expires attribute; nullopt when it is not a cookie-date.
std::optional<Seconds> parse_cookie_date(std::string_view text);

// RFC 7231 IMF-fixdate: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string format_http_date(Seconds time);

// "1994-11-06T08:49:37Z", and its strict reading.
std::string format_utc_timestamp(Seconds time);
std::optional<Seconds> parse_utc_timestamp(std::string_view text);

// The range the jar keeps times in, so that every written year has four digits.
Seconds earliest_time();  // 1601-01-01T00:00:00Z
Seconds latest_time();    // 9999-12-31T23:59:59Z

// time + seconds, kept inside that range.
Seconds add_clamped(Seconds time, std::int64_t seconds);

}  // namespace zeko::net

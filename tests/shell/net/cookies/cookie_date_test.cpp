/*
 * Tests the lenient parser for dates in cookie headers and the strict forms used for writing and
 * for the stored file. Results are compared as UTC timestamps, so the table relies on
 * `format_utc_timestamp`, which the second test pins by itself.
 */
#include <gtest/gtest.h>

#include "net/cookies/cookie_date.hpp"

namespace zeko::net {
namespace {

struct DateCase {
  const char* text;
  const char* expected;  // nullptr: not a cookie-date
};

TEST(CookieDate, ParsesByTheCookieDateAlgorithm) {
  // Two-digit years split at 70: 69 becomes 2069 and 70 becomes 1970. Text after the seconds is
  // ignored when it starts with a non-digit, so `14xyz` passes, but a third digit as in `145`
  // spoils the time.
  const DateCase cases[] = {
        DateCase{"Sun, 06 Nov 1994 08:49:37 GMT", "1994-11-06T08:49:37Z"},
        DateCase{"Sunday, 06-Nov-94 08:49:37 GMT", "1994-11-06T08:49:37Z"},
        DateCase{"Sun Nov  6 08:49:37 1994", "1994-11-06T08:49:37Z"},
        DateCase{"Wed, 09 Jun 2021 10:18:14 GMT", "2021-06-09T10:18:14Z"},
        DateCase{"9 june 2021 1:2:3", "2021-06-09T01:02:03Z"},      // month by its first three letters
        DateCase{"Thu, 01-Jan-69 00:00:00 GMT", "2069-01-01T00:00:00Z"},
        DateCase{"Thu, 01-Jan-70 00:00:00 GMT", "1970-01-01T00:00:00Z"},
        DateCase{"2021 Jun 09 10:18:14", "2021-06-09T10:18:14Z"},    // the first number token is the day
        DateCase{"Wed, 09 Jun 2021 10:18:14xyz", "2021-06-09T10:18:14Z"},
        DateCase{"Wed, 31 Dec 9999 23:59:59 GMT", "9999-12-31T23:59:59Z"},
        DateCase{"Fri, 30 Feb 2024 00:00:00 GMT", nullptr},          // no such day
        DateCase{"Wed, 09 Jun 1600 10:18:14 GMT", nullptr},
        DateCase{"Wed, 09 Jun 2021 24:00:00 GMT", nullptr},
        DateCase{"Wed, 09 Jun 2021 10:60:00 GMT", nullptr},
        DateCase{"Wed, 09 Jun 2021 10:18:145 GMT", nullptr},
        DateCase{"Wed, 32 Jun 2021 10:18:14 GMT", nullptr},
        DateCase{"Wed, 09 Jun 2021", nullptr},                       // no time
        DateCase{"Wed, 09 2021 10:18:14", nullptr},                  // no month
        DateCase{"", nullptr}};
  for (const auto& c : cases) {
    const auto parsed = parse_cookie_date(c.text);
    if (c.expected == nullptr) {
      // gtest evaluates the streamed message only when the check fails, so `*parsed` is not read
      // for an empty result.
      EXPECT_FALSE(parsed) << c.text << " gave " << format_utc_timestamp(*parsed);
    } else {
      ASSERT_TRUE(parsed) << c.text;
      EXPECT_EQ(format_utc_timestamp(*parsed), c.expected) << c.text;
    }
  }
}

TEST(CookieDateForms, WritesTheFileForms) {
  const auto time = parse_utc_timestamp("2031-01-05T07:08:09Z");
  ASSERT_TRUE(time);
  EXPECT_EQ(format_http_date(*time), "Sun, 05 Jan 2031 07:08:09 GMT");
  EXPECT_EQ(format_utc_timestamp(*time), "2031-01-05T07:08:09Z");
  // The stored form allows no variation: the `Z`, both month digits, a real calendar day and no
  // leading space are required.
  for (const char* bad : {"2031-01-05T07:08:09", "2031-1-05T07:08:09Z", "2031-02-30T00:00:00Z", " 2031-01-05T07:08:09Z"}) {
    EXPECT_FALSE(parse_utc_timestamp(bad)) << bad;
  }
  // A huge `Max-Age` must stop at the latest time instead of overflowing.
  EXPECT_EQ(add_clamped(*time, std::int64_t{1} << 62), latest_time());
}

}  // namespace
}  // namespace zeko::net

/*
 * Tests that `UrlPatternScope` joins the command scopes with the facility scope, and that a deny
 * entry beats a broader allow entry.
 */
#include <gtest/gtest.h>

#include "facilities/http/url_pattern_scope.hpp"

namespace zeko::facilities {
namespace {

net::Url url(const char* text) {
  auto parsed = net::Url::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(net::Url{});
}

TEST(UrlPatternScope, DenyWinsAndUnusableValuesMatchNothing) {
  const CommandScope command{{Json{{"url", "https://**"}}, Json("https://plain-text/*"), Json{{"url", 7}},
                              Json{{"url", "https://a.test/:id"}}},
                             {Json{{"url", "https://blocked.test/*"}}}};
  const CommandScope facility{{Json{{"url", "http://only.test/*"}}}, {}};
  const UrlPatternScope scope({command}, facility);
  EXPECT_TRUE(scope.allows(url("https://any.test/")));
  EXPECT_TRUE(scope.allows(url("http://only.test/x")));
  EXPECT_FALSE(scope.allows(url("http://other.test/x")));
  EXPECT_FALSE(scope.allows(url("https://blocked.test/x")));

  const UrlPatternScope empty({}, std::nullopt);
  EXPECT_FALSE(empty.allows(url("https://any.test/")));
}

}  // namespace
}  // namespace zeko::facilities

/*
 * Tests `Set-Cookie` parsing by itself, then the jar: which cookies it accepts, which it sends for
 * a URL, and in what order. The jar tests store header values for one URL and read `cookie_header`
 * for others, so domain, path, `Secure` and expiry rules show up as the cookies present in one
 * string. Time moves only when a test advances the fake clock.
 */
#include <gtest/gtest.h>

#include "net/cookies/cookie_jar.hpp"
#include "http_testing.hpp"

namespace zeko::net {
namespace {

using std::chrono::seconds;

Url url(const char* text) { return Url::parse(text).value(); }

TEST(SetCookieParse, ReadsTheAttributes) {
  const auto c = parse_set_cookie(
      " sid = a b ; Path=/x; Domain=.Example.COM; Secure; HttpOnly; SameSite=lax; Max-Age=60; Partitioned; "
      "Expires=Wed, 09 Jun 2021 10:18:14 GMT; Unknown=1");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->name, "sid");
  EXPECT_EQ(c->value, "a b");
  EXPECT_EQ(c->path, "/x");
  EXPECT_EQ(c->domain, "example.com");
  EXPECT_TRUE(c->secure && c->http_only && c->partitioned);
  EXPECT_EQ(c->same_site, SameSite::Lax);
  EXPECT_EQ(c->max_age, 60);
  ASSERT_TRUE(c->expires);
  EXPECT_EQ(format_utc_timestamp(*c->expires), "2021-06-09T10:18:14Z");
}

TEST(SetCookieParse, IgnoresWhatIsNoCookieOrNoAttribute) {
  for (const char* bad : {"novalue", "=value", " =v", "a=b\x01", "a=b\nInjected: x"}) {
    EXPECT_FALSE(parse_set_cookie(bad)) << bad;
  }
  // Each bad attribute is dropped while the cookie itself stays, here with an empty value, which
  // is allowed although an empty name is not.
  const auto c = parse_set_cookie("a=; Max-Age=soon; Max-Age=-; Path=relative; Domain=; Domain=.; SameSite=sometimes");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->value, "");
  EXPECT_FALSE(c->max_age);
  EXPECT_FALSE(c->path);
  EXPECT_FALSE(c->domain);
  EXPECT_FALSE(c->same_site);
  EXPECT_EQ(parse_set_cookie("a=1; Path=/p; Path=bad")->path, std::nullopt);  // the last Path counts
}

class Jar : public ::testing::Test {
 protected:
  // Declared before `jar`, which is built from it; members are initialized in this order.
  test::FakeClock clock;
  CookieJar jar{clock.clock()};
};

TEST_F(Jar, HostOnlyAndDomainCookies) {
  jar.store(url("https://www.example.com/"), {"host=1", "dom=2; Domain=example.com", "sub=3; Domain=.www.example.com"});
  EXPECT_EQ(jar.cookie_header(url("https://www.example.com/")), "host=1; dom=2; sub=3");
  EXPECT_EQ(jar.cookie_header(url("https://a.www.example.com/")), "dom=2; sub=3");
  EXPECT_EQ(jar.cookie_header(url("https://example.com/")), "dom=2");
  EXPECT_EQ(jar.cookie_header(url("https://notexample.com/")), "");
}

TEST_F(Jar, RefusesPublicSuffixesAndDomainsThatDoNotMatch) {
  jar.store(url("https://www.example.co.uk/"), {"a=1; Domain=co.uk", "b=2; Domain=uk", "c=3; Domain=other.co.uk",
                                                "d=4; Domain=example.co.uk"});
  EXPECT_EQ(jar.cookie_header(url("https://shop.example.co.uk/")), "d=4");
  EXPECT_EQ(jar.cookie_header(url("https://other.co.uk/")), "");
  // A public suffix that is the host itself gives a host-only cookie.
  jar.store(url("https://github.io/"), {"e=5; Domain=github.io"});
  EXPECT_EQ(jar.cookie_header(url("https://github.io/")), "e=5");
  EXPECT_EQ(jar.cookie_header(url("https://someone.github.io/")), "");
  // An IP address matches only itself.
  jar.store(url("http://127.0.0.1:8080/"), {"ip=1; Domain=0.0.1"});
  EXPECT_EQ(jar.cookie_header(url("http://127.0.0.1/")), "");
}

TEST_F(Jar, PathsSecureAndOrder) {
  const auto origin = url("https://a.test/docs/page.html");
  // `default` takes `/docs` from the page's path. Longer paths are sent first and equal ones in
  // stored order, so `root` comes before `secure`. `/docsx` does not match `/docs`, because the
  // match must end at a slash or at the end of the path.
  jar.store(origin, {"default=1", "root=2; Path=/", "deep=3; Path=/docs/api", "secure=4; Secure; Path=/"});
  EXPECT_EQ(jar.cookie_header(url("https://a.test/docs/api/x")), "deep=3; default=1; root=2; secure=4");
  EXPECT_EQ(jar.cookie_header(url("https://a.test/docs")), "default=1; root=2; secure=4");
  EXPECT_EQ(jar.cookie_header(url("https://a.test/docsx")), "root=2; secure=4");
  EXPECT_EQ(jar.cookie_header(url("http://a.test/docs/")), "default=1; root=2");  // Secure only over https
}

TEST_F(Jar, ReplacementKeepsTheCreationTime) {
  const auto site = url("https://a.test/");
  jar.store(site, {"first=1"});
  clock.advance(seconds(5));
  jar.store(site, {"second=2"});
  clock.advance(seconds(5));
  // The new value keeps the creation time of 0 s, ahead of `second` at 5 s; a fresh time of 10 s
  // would put it last.
  jar.store(site, {"first=changed"});
  EXPECT_EQ(jar.cookie_header(site), "first=changed; second=2");
}

TEST_F(Jar, ExpiryMaxAgeBeforeExpires) {
  const auto site = url("https://a.test/");
  // For `short`, `Max-Age` wins over the far later `Expires`, so it is gone at exactly 10 seconds.
  jar.store(site, {"session=1", "short=2; Max-Age=10; Expires=Fri, 01 Jan 2100 00:00:00 GMT",
                   "long=3; Expires=Fri, 01 Jan 2100 00:00:00 GMT", "past=4; Expires=Thu, 01 Jan 1970 00:00:00 GMT"});
  EXPECT_EQ(jar.cookie_header(site), "session=1; short=2; long=3");
  clock.advance(seconds(10));
  EXPECT_EQ(jar.cookie_header(site), "session=1; long=3");
  // `Max-Age=0` removes the stored cookie at once.
  jar.store(site, {"long=gone; Max-Age=0"});
  EXPECT_EQ(jar.cookie_header(site), "session=1");

  // `session` is still sent but has no expiry, so nothing is left to save.
  const auto persistent = jar.persistent_cookies();
  EXPECT_TRUE(persistent.empty());
}

}  // namespace
}  // namespace zeko::net

/*
 * Tests the two text comparisons of the ACL: Glob, which matches a whole text against a pattern
 * with stars, and the page origin, which decides whether a URL counts as local. Both are table
 * driven, and most rows are near misses.
 */
#include <gtest/gtest.h>

#include "acl/glob.hpp"
#include "acl/page_origin.hpp"

namespace zeko::acl {
namespace {

TEST(Glob, MatchesWholeTextWithStarsAsAnyRun) {
  struct Row { const char* pattern; const char* text; bool match; };
  // The star is the only wildcard and may match nothing; "?" and letter case are literal. "a*b*c"
  // fails on "aXbY" because the text must also end in "c".
  const Row rows[] = {
      {"main", "main", true},       {"main", "Main", false},        {"main", "main2", false},
      {"main", "", false},          {"*", "", true},                {"*", "any/thing", true},
      {"m*n", "main", true},        {"m*n", "mainx", false},        {"*n", "mainn", true},
      {"a*b*c", "aXbYbc", true},    {"a*b*c", "aXbY", false},       {"https://*", "https://a/b?c", true},
      {"https://*", "HTTPS://a", false}, {"tel:*", "tel:", true},   {"**", "x", true},
      {"a?c", "abc", false},        {"a?c", "a?c", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.pattern) + " ~ " + r.text);
    EXPECT_EQ(Glob(r.pattern).matches(r.text), r.match);
  }
}

TEST(PageOrigin, LocalOnlyOnExactlyThePageOrigin) {
  struct Row { const char* url; bool local; };
  // Scheme and host compare without regard to case, and port 80 counts as absent for http, while
  // 8080 makes another origin. The origin appearing in a query or fragment does not count.
  const Row rows[] = {
      {"http://zeko.localhost/", true},
      {"http://zeko.localhost", true},
      {"http://zeko.localhost/index.html?x#y", true},
      {"http://zeko.localhost:80/", true},
      {"HTTP://ZEKO.LOCALHOST/", true},
      {"http://zeko.localhost.evil/", false},
      {"http://zeko.localhost.evil", false},
      {"http://evil.zeko.localhost/", false},
      {"http://xzeko.localhost/", false},
      {"https://zeko.localhost/", false},
      {"http://zeko.localhost:8080/", false},
      {"http://zeko.localhost@evil.invalid/", false},
      {"http://evil.invalid/?http://zeko.localhost/", false},
      {"http://evil.invalid/#http://zeko.localhost", false},
      {"http://evil.invalid\\@zeko.localhost/", false},
      {"http://zeko.localhost:x/", false},
      {"zeko.localhost/", false},
      {"about:blank", false},
      {"data:text/html,x", false},
      {"", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.url);
    EXPECT_EQ(is_on_origin(r.url, "http://zeko.localhost"), r.local);
  }
  // The default port 443 is dropped and the host lowercased; port 8020 is kept, as are the
  // brackets of an IPv6 host.
  EXPECT_EQ(origin_of("https://Example.invalid:443/x"), "https://example.invalid");
  EXPECT_EQ(origin_of("http://[::1]:8020/"), "http://[::1]:8020");
  // Text around a bracketed host is no host (the origin read back would not be an origin).
  for (const char* url : {"http://[::1]t:x:/", "http://a[::1]/", "http://[::1]]/", "http://[]/", "http://a]b/"}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(origin_of(url), std::nullopt);
  }
}

}  // namespace
}  // namespace zeko::acl

#include <gtest/gtest.h>

#include "net/url_pattern.hpp"

namespace zeko::net {
namespace {

Url url(const char* text) {
  auto parsed = Url::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(Url{});
}

struct PatternCase {
  const char* pattern;
  const char* url;
  bool matches;
};

TEST(UrlPattern, MatchesAsTheScopeFormIntends) {
  const PatternCase cases[] = {
        // "**" in the host: any host, any port, any path, search and hash.
        PatternCase{"http://**", "http://127.0.0.1:8080/a/b?c=d#e", true},
        PatternCase{"http://**", "http://example.com", true},
        PatternCase{"http://**", "https://example.com/", false},
        PatternCase{"https://**", "https://un.org/sc/list.xml", true},
        // A missing, empty or "/" path, and a missing search or hash, are wildcards.
        PatternCase{"https://example.com", "https://example.com/deep/path?x=1#h", true},
        PatternCase{"https://example.com/", "https://example.com/deep", true},
        PatternCase{"https://example.com", "https://other.com/", false},
        // Literal parts with wildcards per component.
        PatternCase{"https://example.com/api/*", "https://example.com/api/v1/items", true},
        PatternCase{"https://example.com/api/*", "https://example.com/apix", false},
        PatternCase{"https://*.example.com/*", "https://a.b.example.com/x", true},
        PatternCase{"https://*.example.com/*", "https://example.com/x", false},
        PatternCase{"http://localhost:8020/*", "http://localhost:8020/readers", true},
        PatternCase{"http://localhost:8020/*", "http://localhost:8021/readers", false},
        PatternCase{"http://a.test:80/*", "http://a.test/x", true},  // a default port is no port
        PatternCase{"https://a.test/x?k=1", "https://a.test/x?k=1", true},
        PatternCase{"https://a.test/x?k=1", "https://a.test/x?k=2", false},
        PatternCase{"HTTPS://A.TEST/*", "https://a.test/p", true},   // protocol and host fold case
        PatternCase{"https://a.test/CaSe", "https://a.test/case", false},  // the path does not
        PatternCase{"https://a.test/a\\*b", "https://a.test/a*b", true},
        PatternCase{"https://a.test/a\\*b", "https://a.test/axb", false},
  };
  for (const auto& c : cases) {
    const auto pattern = UrlPattern::parse(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(pattern->matches(url(c.url)), c.matches) << c.pattern << " vs " << c.url;
  }
}

TEST(UrlPattern, SyntaxThisFormDoesNotTestCannotMatch) {
  for (const char* pattern : {"/relative/*", "https://a.test/:id", "https://a.test/(\\d+)", "https://a.test/{x}?",
                              "https://a.test/*+", "https://[::1/"}) {
    EXPECT_FALSE(UrlPattern::parse(pattern)) << pattern;
  }
}

// A percent-encoded host is read as the host it names, so a scope or a cookie sees the host
// that is reached, and the href reads back as itself.
TEST(Url, PercentEncodedHostReadsAsTheHostItNames) {
  EXPECT_EQ(url("http://233%3333/").host, "0.3.143.117");
  EXPECT_EQ(url("http://1%2e2/x").host, "1.0.0.2");
  for (const char* text : {"http://233%3333/", "http:/233%3333", "http://1%2e2/x", "https://A%2eTEST/"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(url(url(text).href.c_str()).href, url(text).href);
  }
}

}  // namespace
}  // namespace zeko::net

// From URL to request path, to the resolved path P, to table keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scheme/request_path.hpp"
#include "scheme/utf8_repair.hpp"

namespace {

using namespace zeko::scheme;

// Both sides are std::string, so a row can hold bytes that are not valid text, and a zero byte too
// when it is built with an explicit length.
struct Case {
  std::string in;
  std::string out;
};

constexpr std::string_view kOrigin = "http://zeko.localhost";
const std::string kFffd = "\xEF\xBF\xBD";

// Matching the origin as a mere prefix is not enough: ".example" or ":8080" after it makes another
// origin and gives "". Whichever of "?" and "#" comes first ends the path, and escapes stay
// encoded, so %3F starts no query.
TEST(RequestPath, IsWhatFollowsThePageOriginBeforeQueryAndFragment) {
  const std::vector<Case> cases = {
      {"http://zeko.localhost", ""},
      {"http://zeko.localhost/", "/"},
      {"http://zeko.localhost/baladiat.json?v=2#top", "/baladiat.json"},
      {"http://zeko.localhost/a#frag?not-a-query", "/a"},
      {"http://zeko.localhost?x=1", ""},
      {"http://zeko.localhost/%3F?q", "/%3F"},
      {"http://other.localhost/main.js", ""},
      {"https://zeko.localhost/main.js", ""},
      {"http://zeko.localhost.example/main.js", ""},
      {"http://zeko.localhost:8080/main.js", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(request_path_of(c.in, kOrigin), c.out) << c.in;
}

// The rows pin the order of steps: one trailing slash goes, an empty rest becomes index.html, one
// leading slash goes, then escapes are decoded once. So "//" shrinks to "/", which is not empty,
// and then to "". In "/%%41" the first % lacks two hex digits and stays, while %41 becomes A.
TEST(RequestPath, ResolvesToP) {
  const std::vector<Case> cases = {
      {"", "index.html"},
      {"/", "index.html"},
      {"//", ""},  // one "/" removed, then the leading one
      {"/main.js/", "main.js"},
      {"/main.js//", "main.js/"},
      {"/assets/zeko-logo%2Epng", "assets/zeko-logo.png"},
      {"/assets/zeko-logo%2epng", "assets/zeko-logo.png"},
      {"/assets%5Czeko-logo.png", "assets\\zeko-logo.png"},
      {"/%2E%2E/x", "../x"},
      {"/%2Fa", "/a"},          // only the first "/" goes
      {"/a%2F", "a/"},          // the trailing "/" is removed before decoding
      {"/100%", "100%"},
      {"/100%25", "100%"},
      {"/%4", "%4"},
      {"/%zz%4g", "%zz%4g"},
      {"/%%41", "%A"},
      {"/%C3%A9t%C3%A9", "\xC3\xA9t\xC3\xA9"},
      {"/\xD9\x85", "\xD9\x85"},  // raw UTF-8 stays
      {"/%FF", kFffd},
      {"/a%C3", "a" + kFffd},
  };
  for (const auto& c : cases) EXPECT_EQ(resolve_request_path(c.in), c.out) << c.in;
}

// Both kinds of slash separate segments. Empty and "." segments are dropped, but ".." is kept like
// a name, so "assets/../main.js" does not become "/main.js".
TEST(RequestPath, KeysFromSegments) {
  const std::vector<Case> cases = {
      {"", "/"},
      {".", "/"},
      {"index.html", "/index.html"},
      {"assets/zeko-logo.png", "/assets/zeko-logo.png"},
      {"assets\\zeko-logo.png", "/assets/zeko-logo.png"},
      {"/assets//./zeko-logo.png/", "/assets/zeko-logo.png"},
      {"main.js/", "/main.js"},
      {"assets/../main.js", "/assets/../main.js"},
      {"..", "/.."},
      {"...", "/..."},
      {".hidden", "/.hidden"},
      {"\\\\a\\.\\b", "/a/b"},
  };
  for (const auto& c : cases) EXPECT_EQ(asset_key(c.in), c.out) << c.in;
}

// E2 82 begins a possible sequence and so shares one replacement; F4 90 80 80 gives four, as 90
// cannot follow F4 and 80 cannot start a sequence.
TEST(Utf8Repair, ReplacesEachMaximalInvalidSubpart) {
  // Some literals are split because a hex escape takes in the hex digits after it, such as the b
  // after \xFF.
  const std::vector<Case> cases = {
      {"plain ascii", "plain ascii"},
      {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a\xFF" "b", "a" + kFffd + "b"},
      {"\xC3", kFffd},                               // cut short at the end
      {"\xE2\x82" "x", kFffd + "x"},                 // one replacement for the valid prefix
      {"\xC0\xAF", kFffd + kFffd},                   // overlong lead bytes are never valid
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},       // surrogate
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
      {"\x80\x80", kFffd + kFffd},
      {"abcdefgh\xC3", "abcdefgh" + kFffd},         // after a run of ASCII
      {"\xD9\x85\xD9" "A", "\xD9\x85" + kFffd + "A"},  // a two-byte lead without its continuation
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(repair_utf8(c.in), c.out) << c.in;
    // Expected validity needs no column of its own: repair leaves valid text unchanged and alters
    // the rest.
    EXPECT_EQ(is_valid_utf8(c.in), c.in == c.out) << c.in;
  }
}

}  // namespace

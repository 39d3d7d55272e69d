/*
 * Covers the bridge's base64 functions and its launch key. The only decoder here is strict, so
 * each content has exactly one accepted text, and encoding followed by decoding gives the same
 * bytes back.
 */
#include <gtest/gtest.h>

#include <set>

#include "bridge/base64.hpp"
#include "bridge/channel.hpp"

namespace zeko::bridge {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="},
  };
  for (const auto& [plain, encoded] : vectors) {
    SCOPED_TRACE(encoded);
    EXPECT_EQ(base64_encode(bytes_of(plain)), encoded);
    EXPECT_EQ(base64_decode(encoded), bytes_of(plain));
  }
}

TEST(Base64, RefusesEverythingButTheCanonicalForm) {
  // The list mixes wrong length, wrong padding, white space, the URL alphabet and, in "Zh==" and
  // "Zm9=", unused bits that are not zero.
  for (const char* bad : {"Zg", "Zg=", "Zg===", "Z===", "====", "Zm9v\n", " Zm9v", "Zm-_", "Zh==", "Zm9=",
                          "Z=g=", "Zg==Zg=="}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(base64_decode(bad));
  }
}

TEST(LaunchKey, IsSixtyFourHexDigitsAndFreshEachTime) {
  std::set<std::string> keys;
  for (int i = 0; i < 8; ++i) {
    const std::string key = make_launch_key();
    EXPECT_EQ(key.size(), 64u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    keys.insert(key);
  }
  // The set drops repeats, so eight entries mean that all eight keys differ.
  EXPECT_EQ(keys.size(), 8u);
}

}  // namespace
}  // namespace zeko::bridge

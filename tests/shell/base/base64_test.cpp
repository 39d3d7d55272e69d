/*
 * Checks one encoder against two decoders. Both decoders must return what the encoder was given,
 * but the strict one accepts a single spelling for each content, while the forgiving one also
 * takes white space and absent padding.
 */
#include <gtest/gtest.h>

#include "base/base64.hpp"

namespace zeko::base {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  // The last pair reaches the two symbols beyond letters and digits: FB FF splits into the values
  // 62, 63 and 60, which are "+", "/" and "8".
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="},
  };
  for (const auto& [plain, encoded] : vectors) {
    SCOPED_TRACE(encoded);
    EXPECT_EQ(base64_encode(bytes_of(plain)), encoded);
    EXPECT_EQ(base64_decode_strict(encoded), bytes_of(plain));
    EXPECT_EQ(base64_decode_forgiving(encoded), bytes_of(plain));
  }
}

TEST(Base64, StrictRefusesEverythingButTheCanonicalForm) {
  // "Zh==" and "Zm9=" have good length and padding, but their unused low bits are not zero.
  // Dropping those bits would make "Zh==" a second spelling of "f".
  for (const char* bad : {"Zg", "Zg=", "Zg===", "Z===", "====", "Zm9v\n", " Zm9v", "Zm-_", "Zh==", "Zm9=",
                          "Z=g=", "Zg==Zg=="}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(base64_decode_strict(bad));
  }
}

TEST(Base64, ForgivingIgnoresWhiteSpaceAndMissingPadding) {
  EXPECT_EQ(base64_decode_forgiving(" Zm9v\nYmFy "), bytes_of("foobar"));
  EXPECT_EQ(base64_decode_forgiving("Zg"), bytes_of("f"));
  EXPECT_EQ(base64_decode_forgiving("Zm8"), bytes_of("fo"));
  EXPECT_EQ(base64_decode_forgiving("\tZ\fm\r8=\n"), bytes_of("fo"));
  // "Zm9vY" leaves one character over, whose 6 bits cannot fill a byte. Padding may be absent, but
  // not wrong.
  for (const char* bad : {"Zm9v!", "Zm9vY", "Zg===", "Zm-_", "Z=g="}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(base64_decode_forgiving(bad));
  }
}

}  // namespace
}  // namespace zeko::base

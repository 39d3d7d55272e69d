/*
 * Checks the byte-level text helpers with tables of inputs, mostly at the edges: broken escapes,
 * and bytes above 0x7F that must pass through untouched.
 */
#include <gtest/gtest.h>

#include "base/ascii.hpp"
#include "base/percent_decoding.hpp"

namespace zeko::base {
namespace {

TEST(PercentDecoding, DecodesTwoHexDigitsAndLeavesEveryOtherPercent) {
  // Decoding is a single pass: "%2541" becomes "%41" and stops there. In "%%41" the first percent
  // stays and "%41" gives "A". The NUL case needs an explicit length, since a plain literal would
  // end before it.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a%20b", "a b"},     {"%41%6a%6A", "Ajj"}, {"%zz%41", "%zzA"}, {"100%", "100%"}, {"%4", "%4"},
      {"%%41", "%A"},       {"%2541", "%41"},     {"%00", std::string_view("\0", 1)},  {"%D9%85", "\xD9\x85"},
      {"%C3", "\xC3"},      {"", ""},
  };
  for (const auto& [text, decoded] : cases) {
    EXPECT_EQ(percent_decode(text), decoded) << text;
  }
}

TEST(Ascii, ClassesAndCaseFoldingIgnoreEveryByteOutsideAscii) {
  for (char c : std::string_view("\t\n\f\r ")) EXPECT_TRUE(is_ascii_whitespace(c)) << int(c);
  for (char c : std::string_view("\v\xA0x")) EXPECT_FALSE(is_ascii_whitespace(c)) << int(c);
  EXPECT_EQ(ascii_lower("HeLLo-\xC3\x89"), "hello-\xC3\x89");
  EXPECT_TRUE(ascii_iequals("Content-Type", "content-TYPE"));
  // The two bytes pairs are É and é in UTF-8; folding covers only A to Z, so they stay different.
  EXPECT_FALSE(ascii_iequals("\xC3\x89", "\xC3\xA9"));
  EXPECT_TRUE(ascii_istarts_with("DATA:text", "data:"));
  EXPECT_FALSE(ascii_istarts_with("dat", "data:"));
  EXPECT_EQ(hex_digit_value('f'), 15u);
  EXPECT_EQ(hex_digit_value('F'), 15u);
  EXPECT_EQ(hex_digit_value('9'), 9u);
  EXPECT_FALSE(hex_digit_value('g'));
}

}  // namespace
}  // namespace zeko::base

/*
 * Checks that SemVer splits a version text into its parts and prints it back unchanged, and that
 * malformed text is refused.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "context/semver.hpp"

namespace zeko::context {
namespace {

TEST(SemVer, ParsesEachPart) {
  struct Case {
    const char* text;
    SemVer expected;
  };
  const Case cases[] = {
      {"1.0.0", {1, 0, 0, "", ""}},
      {"0.0.0", {0, 0, 0, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.2.3-alpha.1", {1, 2, 3, "alpha.1", ""}},
      {"1.2.3-0.3.7", {1, 2, 3, "0.3.7", ""}},
      {"1.2.3+build.007", {1, 2, 3, "", "build.007"}},  // build identifiers may have leading zeros
      {"1.2.3-rc-1+sha.5114f85", {1, 2, 3, "rc-1", "sha.5114f85"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SemVer::parse(c.text), c.expected) << c.text;
    // The round trip shows that nothing is lost: "1.2.3-rc-1+sha.5114f85" keeps the second hyphen
    // inside its pre-release part.
    EXPECT_EQ(SemVer::parse(c.text).to_string(), c.text);
  }
}

TEST(SemVer, RefusesWhatIsNotASemanticVersion) {
  for (const char* text : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.00.0", "v1.0.0", "1.0.0-", "1.0.0+",
                           "1.0.0-01", "1.0.0-a..b", "1.0.0-é", "1..0", "-1.0.0", " 1.0.0",
                           "1.0.99999999999999999999999"}) {
    // The exception type counts too: a number too large for its field must also give
    // invalid_argument, not out_of_range.
    EXPECT_THROW(SemVer::parse(text), std::invalid_argument) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace zeko::context

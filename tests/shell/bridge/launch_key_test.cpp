/*
 * Makes eight launch keys and checks their length, their lower-case hex alphabet and, by
 * collecting them in a set, that none repeats.
 */
#include <gtest/gtest.h>

#include <set>

#include "bridge/channel.hpp"

namespace zeko::bridge {
namespace {

TEST(LaunchKey, IsSixtyFourHexDigitsAndFreshEachTime) {
  std::set<std::string> keys;
  for (int i = 0; i < 8; ++i) {
    const std::string key = make_launch_key();
    EXPECT_EQ(key.size(), 64u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 8u);
}

}  // namespace
}  // namespace zeko::bridge

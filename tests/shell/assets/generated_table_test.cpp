// The table that the build generates from a fixture web root: every file, subfolders included,
// under "/" + its path, with its exact bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/embedded_assets.hpp"

namespace {

// Reads in binary mode so that no byte is translated. A path that cannot be opened gives an empty
// vector, not an error.
std::vector<std::uint8_t> file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GeneratedTable, HoldsEveryFileOfTheWebRootUnderItsPath) {
  const std::vector<std::string> expected = {
      "/.hidden",       "/assets/pixel.png",      "/deep/er/data.json",
      "/empty.txt",     "/index.html",            "/name with space.txt",
      "/styles.css",    "/\xD9\x85\xD9\x84\xD9\x81.txt",
  };
  const auto table = zeko::assets::embedded_assets();

  std::vector<std::string> keys;
  for (const auto& e : table.entries()) keys.emplace_back(e.key);
  // Sorting both sides leaves the table's own entry order open, while comparing the whole lists
  // still catches a missing, extra or repeated entry.
  std::sort(keys.begin(), keys.end());
  auto sorted_expected = expected;
  std::sort(sorted_expected.begin(), sorted_expected.end());
  EXPECT_EQ(keys, sorted_expected);

  for (const auto& key : expected) {
    SCOPED_TRACE(key);
    const auto* entry = table.find(key);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->key, key);
    const auto content = table.read(key);
    ASSERT_TRUE(content.has_value());
    // The leading slash has to go: joining a path with "/index.html" would treat it as absolute
    // and discard the web root.
    EXPECT_EQ(*content, file_bytes(std::filesystem::path(ZEKO_NESTED_WEB_ROOT) / key.substr(1)));
  }
  EXPECT_EQ(table.find("/deep/er"), nullptr);  // folders are no entries
  // Keys match byte for byte, so another case or a missing leading slash finds nothing.
  EXPECT_EQ(table.find("/INDEX.HTML"), nullptr);
  EXPECT_EQ(table.find("index.html"), nullptr);
}

}  // namespace

// The build-time index: every key finds its own entry, every other text finds nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/asset_index.hpp"
#include "in_memory_assets.hpp"

namespace {

using zeko::testing::compressed;
using zeko::testing::InMemoryAssets;
using zeko::testing::StoredFile;

// For n = 300 this gives "/assets/file-0.js" to "/assets/file-299.js": distinct keys that share a
// long beginning and the same ending.
std::vector<std::string> numbered_keys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("/assets/file-" + std::to_string(i) + ".js");
  return keys;
}

TEST(AssetIndex, EveryKeyFindsItsOwnEntryAndNearMissesFindNothing) {
  const std::vector<std::vector<std::string>> key_sets = {
      {"/index.html"},
      {"/index.html", "/styles.css", "/main.js", "/baladiat.json", "/assets/zeko-logo.png", "/assets/placeholder.png"},
      {"/a", "/A", "/a/", "/ab", "/b", "/", "/\xD9\x85"},  // keys that differ by one byte or by case
      numbered_keys(300),
  };
  for (const auto& keys : key_sets) {
    SCOPED_TRACE(keys.front() + " ... (" + std::to_string(keys.size()) + " keys)");
    std::vector<StoredFile> files;
    for (const auto& k : keys) files.push_back(compressed(k, k));
    const InMemoryAssets assets(std::move(files));
    const auto table = assets.table();
    ASSERT_EQ(table.entries().size(), keys.size());

    for (const auto& k : keys) {
      const auto* entry = table.find(k);
      ASSERT_NE(entry, nullptr) << k;
      EXPECT_EQ(entry->key, k);
    }
    for (const auto& k : keys) {
      // Three near misses for each key: one byte longer, last byte changed, one byte in front.
      // "/ab" gives "/abx", "/a?" and "x/ab"; the one-byte key "/" gives "/x", "?" and "x/".
      for (const std::string& miss : {k + "x", k.substr(0, k.size() - 1) + "?", std::string("x") + k}) {
        // A derived text may be a key itself, as "/ax" would be in a set that held both "/a" and
        // "/ax". Finding it would then be right, so it is not counted as a miss.
        const bool is_key = std::find(keys.begin(), keys.end(), miss) != keys.end();
        if (!is_key) {
          EXPECT_EQ(table.find(miss), nullptr) << miss;
        }
      }
    }
    // The empty text is no key in these sets, and a lookup must cope with its zero length.
    EXPECT_EQ(table.find(""), nullptr);
  }
}

// Two builds from the same keys must agree in both seed and slots, so the search for a seed may
// not depend on anything but the keys.
TEST(AssetIndex, IsReproducibleAndRefusesRepeatedKeys) {
  const std::vector<std::string_view> keys = {"/index.html", "/main.js", "/styles.css"};
  const auto first = zeko::assets::build_asset_index(keys);
  const auto second = zeko::assets::build_asset_index(keys);
  EXPECT_EQ(first.seed, second.seed);
  EXPECT_EQ(first.slots, second.slots);

  // The two equal keys are not neighbours, so comparing each key only with the next one would not
  // find the repeat.
  const std::vector<std::string_view> repeated = {"/main.js", "/index.html", "/main.js"};
  EXPECT_THROW(zeko::assets::build_asset_index(repeated), std::invalid_argument);
}

// Covers both ways to have no entries: a default-constructed table and one built from an empty
// file list. Lookups give null and reads give no value.
TEST(AssetIndex, EmptyTableFindsNothing) {
  const zeko::assets::EmbeddedAssets empty;
  EXPECT_EQ(empty.find("/index.html"), nullptr);
  EXPECT_EQ(empty.find("/"), nullptr);
  EXPECT_FALSE(empty.read("/index.html").has_value());

  const InMemoryAssets none({});
  EXPECT_EQ(none.table().find("/index.html"), nullptr);
}

}  // namespace

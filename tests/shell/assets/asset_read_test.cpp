// Reading an entry: decoded anew each time; a stream that does not decode cleanly reads as missing.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "in_memory_assets.hpp"

namespace {

using zeko::testing::brotli_compress;
using zeko::testing::InMemoryAssets;
using zeko::testing::StoredFile;

std::string random_bytes(std::size_t n) {
  std::mt19937 gen(42);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

TEST(AssetRead, GivesTheWholeContentBack) {
  struct Case {
    std::string name;
    std::string content;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"short text", "body { margin: 0; }"},
      {"binary with NULs", std::string("\x89PNG\0\0\0\rIHDR\0", 13)},
      // A stored stream of a few dozen bytes for a mebibyte: the buffer has to grow many times.
      {"highly compressible", std::string(1 << 20, 'a')},
      // Incompressible: the stream is larger than its content.
      {"random", random_bytes(200'000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const InMemoryAssets assets({{"/file", brotli_compress(c.content)}});
    const auto first = assets.table().read("/file");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, bytes_of(c.content));
    EXPECT_EQ(assets.table().read("/file"), first);  // nothing consumed or cached between reads
  }
}

TEST(AssetRead, DamagedStreamsReadAsMissing) {
  const std::string content = "console.log('zeko');\n" + random_bytes(3000);
  const std::vector<std::uint8_t> good = brotli_compress(content);
  const std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
  const std::vector<std::uint8_t> half(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  auto trailing = good;
  trailing.push_back(0x00);
  auto twice = good;
  twice.insert(twice.end(), good.begin(), good.end());

  struct Case {
    std::string name;
    std::vector<std::uint8_t> stored;
  };
  const std::vector<Case> cases = {
      {"last byte cut", truncated},
      {"half cut", half},
      {"a stray byte after the stream", trailing},
      {"two streams", twice},
      {"not Brotli at all", bytes_of("<!DOCTYPE html><html></html>")},
      {"nothing stored", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const InMemoryAssets assets({{"/good", good}, {"/bad", c.stored}});
    EXPECT_FALSE(assets.table().read("/bad").has_value());
    EXPECT_EQ(assets.table().read("/good"), bytes_of(content));
  }
  const InMemoryAssets assets({{"/good", good}});
  EXPECT_FALSE(assets.table().read("/missing").has_value());
}

}  // namespace

#pragma once
// An asset table assembled in memory, with the same index the generator builds.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_index.hpp"
#include "assets/embedded_assets.hpp"

namespace zeko::testing {

std::vector<std::uint8_t> brotli_compress(std::string_view content);

struct StoredFile {
  std::string key;
  std::vector<std::uint8_t> stored;  // what the table holds: normally a Brotli stream
};

inline StoredFile compressed(std::string key, std::string_view content) {
  return {std::move(key), brotli_compress(content)};
}

// Entries point into the stored files, so the table can be neither copied nor moved.
class InMemoryAssets {
 public:
  explicit InMemoryAssets(std::vector<StoredFile> files);
  InMemoryAssets(const InMemoryAssets&) = delete;
  InMemoryAssets& operator=(const InMemoryAssets&) = delete;

  assets::EmbeddedAssets table() const noexcept { return {entries_, index_.slots, index_.seed}; }

 private:
  std::vector<StoredFile> files_;
  std::vector<assets::AssetEntry> entries_;
  assets::AssetIndex index_;
};

}  // namespace zeko::testing

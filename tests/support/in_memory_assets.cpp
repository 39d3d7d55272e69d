/*
 * Compresses test content with Brotli and builds an asset table over files held in memory, taking
 * entries and index keys from the same list in the same order.
 */
#include "in_memory_assets.hpp"

#include <brotli/encode.h>

#include <stdexcept>

namespace zeko::testing {

std::vector<std::uint8_t> brotli_compress(std::string_view content) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(content.size()) + 16);
  // Holds the buffer's capacity going in and the number of bytes written coming out, hence the
  // resize afterwards.
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                             reinterpret_cast<const std::uint8_t*>(content.data()), &size, out.data()))
    throw std::runtime_error("brotli compression failed");
  out.resize(size);
  return out;
}

InMemoryAssets::InMemoryAssets(std::vector<StoredFile> files) : files_(std::move(files)) {
  std::vector<std::string_view> keys;
  // Iterates by reference over the member, not the moved-from parameter, because the views in keys
  // must refer to strings that still exist when the index is built.
  for (const StoredFile& f : files_) {
    entries_.push_back({f.key, f.stored});
    keys.emplace_back(f.key);
  }
  index_ = assets::build_asset_index(keys);
}

}  // namespace zeko::testing

#include "assets/embedded_assets.hpp"

#include "assets/asset_hash.hpp"
#include "assets/brotli_stream.hpp"

namespace zeko::assets {

const AssetEntry* EmbeddedAssets::find(std::string_view key) const noexcept {
  if (slots_.empty()) return nullptr;
  const std::uint16_t slot = slots_[asset_slot(key, seed_, slots_.size())];
  if (slot == 0 || slot > entries_.size()) return nullptr;
  const AssetEntry& entry = entries_[slot - 1];
  return entry.key == key ? &entry : nullptr;
}

std::optional<std::vector<std::uint8_t>> EmbeddedAssets::read(std::string_view key) const {
  const AssetEntry* entry = find(key);
  if (entry == nullptr) return std::nullopt;
  return brotli_decode(entry->brotli);
}

}  // namespace zeko::assets

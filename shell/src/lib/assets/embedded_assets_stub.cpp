// Placeholder until the asset table is built.
#include "assets/embedded_assets.hpp"
namespace zeko::assets {
const AssetEntry* EmbeddedAssets::find(std::string_view) const noexcept { return nullptr; }
std::optional<std::vector<std::uint8_t>> EmbeddedAssets::read(std::string_view) const { return std::nullopt; }
}

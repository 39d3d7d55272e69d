#pragma once
// Builds the collision-free index of an asset table: a seed for which every key has a slot of its
// own. Used by the build-time generator and by tests that assemble tables in memory.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_hash.hpp"

namespace zeko::assets {

struct AssetIndex {
  std::vector<std::uint16_t> slots;  // entry index + 1, or 0 for an empty slot
  std::uint64_t seed = 0;
};

namespace detail {

// Seeds tried at one table size before the table grows. Collision-free placement of n keys in
// 2n slots succeeds with probability about exp(-n/4): few tries for a web root of a dozen files,
// while growing keeps large roots (hundreds of files) cheap to index.
inline constexpr std::uint64_t kSeedsPerSize = 4096;

inline bool place_all(std::span<const std::string_view> keys, std::uint64_t seed, std::vector<std::uint16_t>& slots) {
  std::fill(slots.begin(), slots.end(), std::uint16_t{0});
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::uint16_t& slot = slots[asset_slot(keys[i], seed, slots.size())];
    if (slot != 0) return false;
    slot = static_cast<std::uint16_t>(i + 1);
  }
  return true;
}

}  // namespace detail

// Deterministic: the same keys in the same order always give the same index.
// Throws std::invalid_argument on a repeated key or more keys than a slot can number.
inline AssetIndex build_asset_index(std::span<const std::string_view> keys) {
  if (keys.empty()) return {};
  if (keys.size() >= std::numeric_limits<std::uint16_t>::max())
    throw std::invalid_argument("too many assets for the index: " + std::to_string(keys.size()));
  std::vector<std::string_view> sorted(keys.begin(), keys.end());
  std::sort(sorted.begin(), sorted.end());
  if (auto dup = std::adjacent_find(sorted.begin(), sorted.end()); dup != sorted.end())
    throw std::invalid_argument("asset key occurs twice: " + std::string(*dup));

  std::vector<std::uint16_t> slots(2 * keys.size());
  for (std::uint64_t seed = 0;; ++seed) {
    if (seed != 0 && seed % detail::kSeedsPerSize == 0) slots.resize(slots.size() + slots.size() / 2);
    if (detail::place_all(keys, seed, slots)) return {std::move(slots), seed};
  }
}

}  // namespace zeko::assets

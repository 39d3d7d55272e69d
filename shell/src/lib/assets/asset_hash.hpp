#pragma once
// The hash behind the asset index, shared by the build-time generator and the run-time look-up:
// both must agree bit for bit, so it is defined once, here, and depends on nothing else.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zeko::assets {

constexpr std::uint64_t mix64(std::uint64_t x) noexcept {
  // splitmix64 finaliser: spreads every input bit over the whole word.
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

// Seeded FNV-1a over the key's bytes, finalised so that the low bits used for the slot are good.
constexpr std::uint64_t asset_hash(std::string_view key, std::uint64_t seed) noexcept {
  std::uint64_t h = 0xcbf29ce484222325ULL ^ mix64(seed + 0x9e3779b97f4a7c15ULL);
  for (char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return mix64(h ^ seed);
}

constexpr std::size_t asset_slot(std::string_view key, std::uint64_t seed, std::size_t slot_count) noexcept {
  return static_cast<std::size_t>(asset_hash(key, seed) % slot_count);
}

}  // namespace zeko::assets

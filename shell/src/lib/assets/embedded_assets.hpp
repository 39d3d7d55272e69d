#pragma once
// The web root's files, compiled into the executable as Brotli streams keyed "/" + path.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zeko::assets {

struct AssetEntry {
  std::string_view key;                 // "/index.html", "/assets/zeko-logo.png", ...
  std::span<const std::uint8_t> brotli;  // one complete Brotli stream (RFC 7932)
};

// A read-only description of a table over constant data: copying it copies a few pointers.
class EmbeddedAssets {
 public:
  // slots: the build-time index; slot i holds an entry index + 1, or 0 for an empty slot.
  constexpr EmbeddedAssets(std::span<const AssetEntry> entries, std::span<const std::uint16_t> slots,
                           std::uint64_t seed) noexcept
      : entries_(entries), slots_(slots), seed_(seed) {}
  constexpr EmbeddedAssets() noexcept = default;

  // The entry stored under exactly this key (byte for byte), or nullptr. Constant time.
  const AssetEntry* find(std::string_view key) const noexcept;

  // The file's content, decompressed anew; nullopt when there is no entry or its stream is damaged.
  std::optional<std::vector<std::uint8_t>> read(std::string_view key) const;

  std::span<const AssetEntry> entries() const noexcept { return entries_; }

 private:
  std::span<const AssetEntry> entries_;
  std::span<const std::uint16_t> slots_;
  std::uint64_t seed_ = 0;
};

// The table generated from the web root; defined by the asset library linked into the executable.
EmbeddedAssets embedded_assets();

}  // namespace zeko::assets

#pragma once
// Writes the C++ source that defines zeko::assets::embedded_assets() over compressed files.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace zeko::tools {

struct CompressedFile {
  std::string key;                    // "/" + path under the web root
  std::vector<std::uint8_t> brotli;  // one complete Brotli stream
};

// files: sorted by key, keys distinct. Throws std::invalid_argument when no index can be built.
void write_asset_source(std::ostream& out, const std::vector<CompressedFile>& files);

// A C++ string literal holding exactly these bytes (octal escapes, so no escape swallows a digit).
std::string cpp_string_literal(const std::string& bytes);

}  // namespace zeko::tools

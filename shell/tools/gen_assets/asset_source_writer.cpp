#include "asset_source_writer.hpp"

#include <cstdio>
#include <string_view>

#include "assets/asset_index.hpp"

namespace zeko::tools {
namespace {

constexpr std::size_t kBytesPerLine = 24;

std::string hex_byte(std::uint8_t b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02x,", static_cast<unsigned>(b));
  return buf;
}

bool is_plain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
         c == '.' || c == '_' || c == '-' || c == ' ';
}

}  // namespace

std::string cpp_string_literal(const std::string& bytes) {
  std::string lit = "\"";
  for (char c : bytes) {
    if (is_plain(c)) {
      lit += c;
      continue;
    }
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned>(static_cast<unsigned char>(c)));
    lit += buf;
  }
  return lit + "\"";
}

void write_asset_source(std::ostream& out, const std::vector<CompressedFile>& files) {
  out << "// Generated at build time by zeko_gen_assets. Do not edit.\n"
         "#include <cstdint>\n#include <string_view>\n\n#include \"assets/embedded_assets.hpp\"\n\n"
         "namespace zeko::assets {\n";
  if (files.empty()) {
    out << "EmbeddedAssets embedded_assets() { return {}; }\n}  // namespace zeko::assets\n";
    return;
  }

  std::vector<std::string_view> keys;
  keys.reserve(files.size());
  for (const CompressedFile& f : files) keys.emplace_back(f.key);
  const assets::AssetIndex index = assets::build_asset_index(keys);

  out << "namespace {\n\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "// " << files[i].brotli.size() << " bytes\nconstexpr std::uint8_t kFile" << i << "[] = {";
    for (std::size_t b = 0; b < files[i].brotli.size(); ++b) {
      if (b % kBytesPerLine == 0) out << "\n";
      out << hex_byte(files[i].brotli[b]);
    }
    out << "\n};\n\n";
  }
  out << "constexpr AssetEntry kEntries[] = {\n";
  for (std::size_t i = 0; i < files.size(); ++i)
    out << "    {std::string_view(" << cpp_string_literal(files[i].key) << ", " << files[i].key.size() << "), kFile" << i
        << "},\n";
  out << "};\n\nconstexpr std::uint16_t kSlots[] = {";
  for (std::size_t s = 0; s < index.slots.size(); ++s) {
    if (s % kBytesPerLine == 0) out << "\n";
    out << index.slots[s] << ",";
  }
  out << "\n};\n\n}  // namespace\n\n"
      << "EmbeddedAssets embedded_assets() { return EmbeddedAssets(kEntries, kSlots, " << index.seed << "ULL); }\n\n"
      << "}  // namespace zeko::assets\n";
}

}  // namespace zeko::tools

// zeko_gen_assets <web-root> <output.cpp> [<file>...] [--root <web-root> <file>...]...
// Compresses each file (all of them under the web root named before it) into one Brotli stream
// keyed "/" + its path relative to that root, and writes the asset table's C++ source to
// <output.cpp>. Several roots make one table; a key that two of them hold is an error.

#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "asset_source_writer.hpp"

namespace fs = std::filesystem;
using zeko::tools::CompressedFile;

namespace {

std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& data, const fs::path& path) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(data.size()));
  if (out.empty()) out.resize(data.size() + 1024);  // the bound overflowed: cannot happen for web files
  std::size_t size = out.size();
  if (BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, data.size(), data.data(),
                            &size, out.data()) == BROTLI_FALSE)
    throw std::runtime_error("cannot compress " + path.string());
  out.resize(size);
  return out;
}

std::string key_of(const fs::path& root, const fs::path& file) {
  const fs::path rel = file.lexically_normal().lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") throw std::runtime_error(file.string() + " is not under " + root.string());
  return "/" + rel.generic_string();
}

void write_atomically(const fs::path& target, const std::vector<CompressedFile>& files) {
  const fs::path tmp = target.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
    zeko::tools::write_asset_source(out, files);
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, target);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: zeko_gen_assets <web-root> <output.cpp> [<file>...]\n";
    return 2;
  }
  try {
    const auto root_of = [](const char* arg) {
      fs::path root = fs::absolute(arg).lexically_normal();
      if (!root.has_filename()) root = root.parent_path();  // "web/" and "web" name the same root
      return root;
    };
    fs::path root = root_of(argv[1]);
    std::vector<CompressedFile> files;
    for (int i = 3; i < argc; ++i) {
      if (std::string_view(argv[i]) == "--root") {
        if (++i == argc) throw std::runtime_error("--root names no folder");
        root = root_of(argv[i]);
        continue;
      }
      const fs::path file = fs::absolute(argv[i]);
      files.push_back({key_of(root, file), compress(read_file(file), file)});
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    const auto twice = std::adjacent_find(files.begin(), files.end(), [](const auto& a, const auto& b) {
      return a.key == b.key;
    });
    if (twice != files.end()) throw std::runtime_error("two web roots hold " + twice->key);
    write_atomically(argv[2], files);
  } catch (const std::exception& e) {
    std::cerr << "zeko_gen_assets: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

#include "base/random_secret.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <span>
#include <vector>

namespace zeko::base {
namespace {

bool fill_from_getrandom(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool fill_from_urandom(std::span<std::uint8_t> out) {
  std::ifstream urandom("/dev/urandom", std::ios::binary);
  if (!urandom) return false;
  urandom.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return urandom.gcount() == static_cast<std::streamsize>(out.size());
}

}  // namespace

std::optional<std::string> random_hex_secret(std::size_t bytes) {
  std::vector<std::uint8_t> random(bytes);
  if (!fill_from_getrandom(random) && !fill_from_urandom(random)) return std::nullopt;
  constexpr std::string_view digits = "0123456789abcdef";
  std::string text;
  text.reserve(random.size() * 2);
  for (const std::uint8_t b : random) {
    text += digits[b >> 4];
    text += digits[b & 0xF];
  }
  return text;
}

}  // namespace zeko::base

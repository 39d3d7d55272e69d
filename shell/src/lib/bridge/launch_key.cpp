#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <span>
#include <stdexcept>

#include "bridge/channel.hpp"

namespace zeko::bridge {
namespace {

constexpr std::size_t kKeyBytes = 32;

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

std::string make_launch_key() {
  std::array<std::uint8_t, kKeyBytes> bytes{};
  if (!fill_from_getrandom(bytes) && !fill_from_urandom(bytes)) {
    throw std::runtime_error("the system's random source cannot be read");
  }
  constexpr std::string_view digits = "0123456789abcdef";
  std::string key;
  key.reserve(bytes.size() * 2);
  for (const std::uint8_t b : bytes) {
    key += digits[b >> 4];
    key += digits[b & 0xF];
  }
  return key;
}

}  // namespace zeko::bridge

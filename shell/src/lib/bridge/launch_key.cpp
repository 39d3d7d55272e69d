/*
 * Requests a 32-byte launch key and throws when none comes back, so no caller goes on without one.
 */
#include <stdexcept>

#include "base/random_secret.hpp"
#include "bridge/channel.hpp"

namespace zeko::bridge {

std::string make_launch_key() {
  constexpr std::size_t kKeyBytes = 32;
  auto key = base::random_hex_secret(kKeyBytes);
  if (!key) throw std::runtime_error("the system's random source cannot be read");
  return std::move(*key);
}

}  // namespace zeko::bridge

#include <pthread.h>

#include <array>

#include "base/thread_name.hpp"

namespace zeko::base {

void set_current_thread_name(const std::string& name) {
  // The kernel keeps 15 bytes and a terminator; a longer name would be refused outright.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

std::string current_thread_name() {
  std::array<char, 64> buffer{};
  if (pthread_getname_np(pthread_self(), buffer.data(), buffer.size()) != 0) return "<unnamed>";
  return buffer.data();
}

}  // namespace zeko::base

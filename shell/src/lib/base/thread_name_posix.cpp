#include <pthread.h>
#include <unistd.h>

#include <array>

#include "base/thread_name.hpp"

namespace zeko::base {
namespace {

bool is_main_thread() { return ::gettid() == ::getpid(); }

}  // namespace

void set_current_thread_name(const std::string& name) {
  // Renaming the main thread would rename the process.
  if (is_main_thread()) return;
  // The kernel keeps 15 bytes and a terminator; a longer name would be refused outright.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

std::string current_thread_name() {
  if (is_main_thread()) return std::string(kMainThreadName);
  std::array<char, 64> buffer{};
  if (pthread_getname_np(pthread_self(), buffer.data(), buffer.size()) != 0) return "<unnamed>";
  return buffer.data();
}

}  // namespace zeko::base

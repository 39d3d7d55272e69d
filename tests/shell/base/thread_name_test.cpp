/*
 * Checks that naming applies to worker threads, while the main thread reports as "main" and leaves
 * the process name alone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "base/thread_name.hpp"

namespace zeko::base {
namespace {

// On Linux this file holds the main thread's name, so renaming that thread would show here.
std::string process_name() {
  std::ifstream in("/proc/self/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

TEST(ThreadName, TheMainThreadIsMainInReportsAndKeepsTheProcessName) {
  const std::string before = process_name();
  set_current_thread_name("renamed");
  EXPECT_EQ(current_thread_name(), "main");
  EXPECT_EQ(process_name(), before);

  std::string seen;
  std::thread([&seen] {
    set_current_thread_name("a-worker-with-a-long-name");
    seen = current_thread_name();
  }).join();
  EXPECT_EQ(seen, "a-worker-with-a");  // the system keeps 15 bytes
}

}  // namespace
}  // namespace zeko::base

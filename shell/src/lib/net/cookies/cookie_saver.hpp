#pragma once
// Writes the jar's snapshots to its file on a background thread. A newer snapshot replaces one
// that has not been written yet, so the last one wins; a failed write is dropped silently.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "net/cookies/cookie.hpp"

namespace zeko::net {

class CookieSaver {
 public:
  explicit CookieSaver(std::filesystem::path file);
  ~CookieSaver();  // writes what is still pending
  CookieSaver(const CookieSaver&) = delete;
  CookieSaver& operator=(const CookieSaver&) = delete;

  void save(std::vector<Cookie> snapshot);
  // Returns once every snapshot asked for so far has been written or has failed.
  void wait_idle();

 private:
  void run(std::stop_token stop);

  std::filesystem::path file_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::optional<std::vector<Cookie>> pending_;
  bool writing_ = false;
  std::jthread thread_;
};

}  // namespace zeko::net

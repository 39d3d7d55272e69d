#pragma once
// The jar together with the file it is saved to.

#include <filesystem>
#include <memory>
#include <mutex>

#include "net/cookies/cookie_jar.hpp"
#include "net/cookies/cookie_saver.hpp"

namespace zeko::net {

class CookieStore {
 public:
  explicit CookieStore(Clock clock) : jar_(std::move(clock)) {}

  CookieJar& jar() { return jar_; }
  // Loads the jar from the file's text (an unreadable text leaves it empty) and saves to the file from now on.
  void attach_file(const std::filesystem::path& file, std::string_view text);
  // Asks for a save of the current persistent cookies, written in the background.
  void save();
  void save_and_wait();

 private:
  CookieSaver* saver();

  CookieJar jar_;
  std::mutex mutex_;
  std::unique_ptr<CookieSaver> saver_;
};

}  // namespace zeko::net

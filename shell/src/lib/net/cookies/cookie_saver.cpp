#include "net/cookies/cookie_saver.hpp"

#include <exception>

#include "net/cookies/atomic_file.hpp"
#include "net/cookies/cookie_file.hpp"

namespace zeko::net {

CookieSaver::CookieSaver(std::filesystem::path file)
    : file_(std::move(file)), thread_([this](std::stop_token stop) { run(stop); }) {}

CookieSaver::~CookieSaver() {
  thread_.request_stop();
  changed_.notify_all();
}  // the thread joins after its last write

void CookieSaver::save(std::vector<Cookie> snapshot) {
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(snapshot);
  }
  changed_.notify_all();
}

void CookieSaver::wait_idle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !pending_ && !writing_; });
}

void CookieSaver::run(std::stop_token stop) {
  for (;;) {
    std::vector<Cookie> snapshot;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, stop, [this] { return pending_.has_value(); });
      if (!pending_) return;  // stopped with nothing left to write
      snapshot = std::move(*pending_);
      pending_.reset();
      writing_ = true;
    }
    try {
      replace_file(file_, serialize_cookie_file(snapshot));
    } catch (const std::exception&) {
      // A failed save is not reported: the next one replaces the file.
    }
    {
      std::lock_guard lock(mutex_);
      writing_ = false;
    }
    changed_.notify_all();
  }
}

}  // namespace zeko::net

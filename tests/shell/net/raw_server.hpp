#pragma once
// A loopback server that answers one connection with bytes the test gives, exactly as given,
// then keeps the connection open and watches for the client to close it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace zeko::net::test {

class RawServer {
 public:
  explicit RawServer(std::string answer);
  ~RawServer();
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  std::string url(const std::string& path) const;
  // True once the client has closed the connection the answer went on.
  bool wait_closed(std::chrono::milliseconds limit);
  std::string request() const;  // the request head and body as received

 private:
  void serve();
  bool wait_readable(int fd) const;  // false when the server is stopping

  std::string answer_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string request_;
  bool closed_ = false;
  std::thread thread_;
};

}  // namespace zeko::net::test

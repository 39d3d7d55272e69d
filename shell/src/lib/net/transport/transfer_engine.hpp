#pragma once
// The threads that drive every transfer of the facility: one runs a libcurl multi handle, one
// prepares hops (which may block: the desktop's proxy look-up can run a PAC script).
// Connections are never shared or reused between transfers: each handle forbids reuse and
// asks for a fresh connection, and the multi handle multiplexes nothing.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "base/worker_pool.hpp"
#include "net/curl_handles.hpp"

namespace zeko::net {

class Transfer;

class TransferEngine {
 public:
  TransferEngine();  // throws std::runtime_error when libcurl cannot start
  ~TransferEngine();
  TransferEngine(const TransferEngine&) = delete;
  TransferEngine& operator=(const TransferEngine&) = delete;

  // Takes a transfer whose hop handle is ready. Any thread.
  void add(std::shared_ptr<Transfer> transfer);
  // Makes the engine look at cancels and resumes now. Any thread.
  void wake();
  // Runs work that may block on the preparing thread, in order. Any thread.
  void prepare(std::function<void()> task);

 private:
  void run(std::stop_token stop);

  CurlGlobal global_;
  CurlMulti multi_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<Transfer>> incoming_;
  std::jthread thread_;
  std::optional<base::WorkerPool> preparer_;  // one thread: preparations run in their order
};

// How transfers reach the engine: the facility cuts the link before it destroys the engine, so
// a transfer that outlives it finds no engine instead of a dangling one.
class EngineLink {
 public:
  explicit EngineLink(TransferEngine* engine) : engine_(engine) {}
  template <typename F>
  void with(F&& use) {
    std::lock_guard lock(mutex_);
    if (engine_ != nullptr) use(*engine_);
  }
  void cut() {
    std::lock_guard lock(mutex_);
    engine_ = nullptr;
  }

 private:
  std::mutex mutex_;
  TransferEngine* engine_;
};

}  // namespace zeko::net

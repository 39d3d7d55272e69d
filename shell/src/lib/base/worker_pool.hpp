#pragma once
// A pool of worker threads running queued tasks: the shell's asynchronous run time (asset answers,
// commands), and one-thread queues of work that may block.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace zeko::base {

class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads = default_thread_count());
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues a task. Tasks must not throw; an escaping exception is caught and reported on stderr.
  void post(std::function<void()> task);

  static unsigned default_thread_count();

 private:
  void run(std::stop_token stop);

  std::mutex mutex_;
  std::condition_variable_any ready_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::jthread> threads_;
};

}  // namespace zeko::base

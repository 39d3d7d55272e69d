#include <pthread.h>

#include <cstring>
#include <memory>

#include "base/sized_thread.hpp"
#include "base/thread_name.hpp"

namespace zeko::base {
namespace {

struct ThreadStart {
  std::string name;
  std::function<void()> body;
};

extern "C" void* sized_thread_main(void* arg) {
  // The start block is owned by the thread from here on.
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(arg));
  set_current_thread_name(start->name);
  start->body();
  return nullptr;
}

class ThreadAttributes {
 public:
  ThreadAttributes() {
    if (int rc = pthread_attr_init(&attr_); rc != 0) {
      throw ThreadCreationError(rc, std::generic_category(), "pthread_attr_init");
    }
  }
  ~ThreadAttributes() { pthread_attr_destroy(&attr_); }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
  pthread_attr_t* get() { return &attr_; }

 private:
  pthread_attr_t attr_{};
};

}  // namespace

void run_on_sized_thread(const std::string& name, std::size_t stack_size, std::function<void()> body) {
  ThreadAttributes attributes;
  if (int rc = pthread_attr_setstacksize(attributes.get(), stack_size); rc != 0) {
    throw ThreadCreationError(rc, std::generic_category());
  }
  auto start = std::make_unique<ThreadStart>(ThreadStart{name, std::move(body)});
  pthread_t thread{};
  if (int rc = pthread_create(&thread, attributes.get(), sized_thread_main, start.get()); rc != 0) {
    throw ThreadCreationError(rc, std::generic_category());
  }
  static_cast<void>(start.release());  // the thread owns it now
  pthread_join(thread, nullptr);
}

std::string describe_system_error(const std::error_code& code) {
  const char* kind = strerrorname_np(code.value());
  return "os error " + std::to_string(code.value()) + " (" + (kind ? kind : "unknown") + "): " + code.message();
}

}  // namespace zeko::base

#pragma once
// Runs one function on a new thread with a given stack size and waits for it.

#include <cstddef>
#include <functional>
#include <string>
#include <system_error>

namespace zeko::base {

// Thrown when the system cannot create the thread.
class ThreadCreationError : public std::system_error {
 public:
  using std::system_error::system_error;
};

// Creates a thread named `name` with `stack_size` bytes of stack, runs `body` on it and joins it
// at once. `body` must not throw. Throws ThreadCreationError when the thread cannot be created.
void run_on_sized_thread(const std::string& name, std::size_t stack_size, std::function<void()> body);

// The system error's diagnostic form: its code, its kind and the system's message.
std::string describe_system_error(const std::error_code& code);

}  // namespace zeko::base

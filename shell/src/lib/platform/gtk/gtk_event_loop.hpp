#pragma once
// The GTK main loop of the main thread, with the one route to it from other threads and the
// catching of failures at the C boundary.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>

namespace zeko::platform::gtk {

class EventLoop {
  struct State;

 public:
  // The route to the main thread, usable from any thread and for as long as anyone holds it.
  // Tasks are run guarded by the loop; once the loop is gone they are dropped.
  class Poster {
   public:
    void post(std::function<void()> task) const;

   private:
    friend class EventLoop;
    explicit Poster(std::weak_ptr<State> state) : state_(std::move(state)) {}
    std::weak_ptr<State> state_;
  };

  EventLoop();  // initialises GTK; throws std::runtime_error when no display can be opened
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Runs `f`, catching whatever it throws: the failure is reported now, held, and ends the loop
  // after the current dispatch. For every callback that GTK, WebKit or GLib calls.
  template <class F>
  void guard(F&& f, const std::source_location& where = std::source_location::current()) noexcept {
    try {
      std::forward<F>(f)();
    } catch (...) {
      hold(std::current_exception(), where);
    }
  }

  // Runs `task` on the main thread, guarded: at once when called there, else queued. Any thread.
  void post(std::function<void()> task) const { poster().post(std::move(task)); }
  Poster poster() const { return Poster(state_); }

  // Asks the loop to end with `code` after the current dispatch.
  void request_exit(int code);

  // Iterates until an exit is requested or a failure is held; `on_ready` is the first event.
  // Returns the exit code; throws app::ReportedFailure when a callback failed.
  int run(std::function<void()> on_ready);

 private:
  void hold(std::exception_ptr error, const std::source_location& where) noexcept { hold(*state_, error, where); }
  static void hold(State& state, std::exception_ptr error, const std::source_location& where) noexcept;

  std::shared_ptr<State> state_;
};

}  // namespace zeko::platform::gtk

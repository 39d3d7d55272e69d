#include "platform/gtk/gtk_event_loop.hpp"

#include <glib-unix.h>

#include <csignal>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "base/failure.hpp"
#include "platform/gtk/gtk_compat.hpp"

namespace zeko::platform::gtk {

struct EventLoop::State {
  std::optional<int> exit_code;
  std::exception_ptr held;
  std::vector<guint> signal_sources;
};

namespace {

template <class State>
struct PostedTask {
  std::weak_ptr<State> state;
  std::function<void()> task;
  void (*run)(State&, const std::function<void()>&);
};

template <class State>
gboolean run_posted(gpointer data) {
  auto* posted = static_cast<PostedTask<State>*>(data);
  if (auto state = posted->state.lock()) posted->run(*state, posted->task);
  return G_SOURCE_REMOVE;
}

// The source owns its task from g_idle_add_full on; this takes it back when the source goes.
template <class State>
void free_posted(gpointer data) {
  std::unique_ptr<PostedTask<State>> owned(static_cast<PostedTask<State>*>(data));
}

struct ReadyTask {
  EventLoop* loop;
  std::function<void()> on_ready;
};

gboolean run_ready(gpointer data) {
  auto* ready = static_cast<ReadyTask*>(data);
  ready->loop->guard(ready->on_ready);
  return G_SOURCE_REMOVE;
}

gboolean on_quit_signal(gpointer data) {
  // A quit request ends the loop normally: the exit event follows.
  static_cast<EventLoop*>(data)->request_exit(0);
  return G_SOURCE_CONTINUE;
}

}  // namespace

EventLoop::EventLoop() : state_(std::make_shared<State>()) {
  if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("cannot open the display");
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    state_->signal_sources.push_back(g_unix_signal_add(signal, on_quit_signal, this));
  }
}

EventLoop::~EventLoop() {
  for (guint id : state_->signal_sources) g_source_remove(id);
}

void EventLoop::Poster::post(std::function<void()> task) const {
  const auto run_guarded = [](State& state, const std::function<void()>& t) {
    try {
      t();
    } catch (...) {
      hold(state, std::current_exception(), std::source_location::current());
    }
  };
  if (g_main_context_is_owner(g_main_context_default())) {
    if (auto state = state_.lock()) run_guarded(*state, task);
    return;
  }
  // Always through a queued source: invoking from a worker could run the task there while the
  // main thread briefly releases the context between two iterations.
  auto posted = std::make_unique<PostedTask<State>>(PostedTask<State>{state_, std::move(task), run_guarded});
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted<State>, posted.release(), free_posted<State>);
}

void EventLoop::request_exit(int code) {
  if (!state_->exit_code) state_->exit_code = code;
}

void EventLoop::hold(State& state, std::exception_ptr error, const std::source_location& where) noexcept {
  try {
    base::report_exception(std::cerr, error, where);
  } catch (...) {
    // Reporting must not fail the boundary; the failure is still held.
  }
  if (!state.held) state.held = std::move(error);
}

int EventLoop::run(std::function<void()> on_ready) {
  ReadyTask ready{this, std::move(on_ready)};
  const guint ready_source = g_idle_add_full(G_PRIORITY_HIGH, run_ready, &ready, nullptr);
  GMainContext* context = g_main_context_default();
  while (!state_->exit_code && !state_->held) g_main_context_iteration(context, TRUE);
  // Ready may still be queued when the loop ends before it ran; it must not outlive `ready`.
  if (GSource* pending = g_main_context_find_source_by_id(context, ready_source)) g_source_destroy(pending);
  if (state_->held) throw base::ReportedFailure(base::describe(state_->held));
  return *state_->exit_code;
}

}  // namespace zeko::platform::gtk

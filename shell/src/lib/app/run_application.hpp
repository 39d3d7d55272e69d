#pragma once
// The application's start-up: configures the builder, builds the context on its own thread,
// builds the shell and hands the main thread to its event loop. The process ends inside.

namespace zeko::app {

[[noreturn]] void run_application();

}  // namespace zeko::app

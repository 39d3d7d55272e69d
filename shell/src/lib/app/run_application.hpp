#pragma once
// The application's start-up: configures the builder, builds the context on its own thread,
// builds the shell on the platform's backend and hands the main thread to its event loop. The
// process ends inside.

#include "platform/platform_backend.hpp"

namespace zeko::app {

// `make_backend`: the platform this executable is built for (the process entry names it).
[[noreturn]] void run_application(const platform::BackendFactory& make_backend);

}  // namespace zeko::app

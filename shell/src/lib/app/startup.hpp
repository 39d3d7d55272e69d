#pragma once
// The steps of the start-up, apart so that each can be exercised on its own.

#include <cstddef>
#include <optional>

#include "app/builder.hpp"
#include "assets/embedded_assets.hpp"
#include "context/app_context.hpp"

namespace zeko::app {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;  // 8 MiB
inline constexpr const char* kContextThreadName = "app-ctx-build";  // the system keeps 15 bytes

// The builder with the application's facilities and command handler.
Builder configure_builder();

// Runs `build` on the context thread, handing it only the asset table, and waits for it.
// Throws Failure when the thread cannot be created or the construction failed (the context
// thread has then written its own report).
using ContextBuild = context::AppContext (*)(assets::EmbeddedAssets);
context::AppContext build_context_on_thread(assets::EmbeddedAssets assets, ContextBuild build,
                                            std::size_t stack_size = kContextThreadStack);

// The whole start-up and the run; returns the exit code. Every failure is reported on stderr
// and gives 101. Programs started for the user get `user_file_mask`.
int run_to_exit_code(unsigned user_file_mask);

// Out of memory and other fatal run-time errors end the process at once (abort).
void install_fail_fast_handlers();

}  // namespace zeko::app

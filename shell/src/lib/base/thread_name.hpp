#pragma once
// Names of threads, as failure reports show them.

#include <string>
#include <string_view>

namespace zeko::base {

// What reports call the main thread. On Linux the main thread's own name is the process's name,
// which ps, top and pgrep show: it keeps that one ("zeko"), and only reports call it "main".
inline constexpr std::string_view kMainThreadName = "main";

// Names the calling thread (the system keeps 15 bytes); the main thread keeps its name.
void set_current_thread_name(const std::string& name);
std::string current_thread_name();

}  // namespace zeko::base

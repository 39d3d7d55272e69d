#pragma once
// Names of threads, as failure reports show them.

#include <string>

namespace zeko::base {

// Names the calling thread (at most 15 bytes are kept by the system).
void set_current_thread_name(const std::string& name);
std::string current_thread_name();

}  // namespace zeko::base

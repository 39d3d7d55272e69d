#pragma once
// The application's own commands, addressed without a facility prefix.

#include "base/invocation.hpp"

namespace zeko::app {

// Takes "greet"; returns false for any other name, leaving the call unanswered.
bool command_handler(Invocation& invocation);

}  // namespace zeko::app

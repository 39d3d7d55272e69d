#pragma once
// The shell's own facilities besides "window": "app" with its queries, and those that this
// application registers without commands.

#include <string>

#include "facilities/facility.hpp"

namespace zeko::app {

// A registered facility that runs no command: its calls fail with the not-found text.
FacilityPtr make_commandless_facility(std::string name);

// "app": the application's name, version and identifier.
FacilityPtr make_app_facility();

// The facility through which a page collects data queued for it on a channel; nothing here
// queues any, so it takes no command.
inline constexpr std::string_view kChannelFacilityName = "__CHANNEL__";

}  // namespace zeko::app

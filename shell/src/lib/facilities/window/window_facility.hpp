#pragma once
// The core window facility "window": the window controls and queries of the page's own window.
#include "facilities/facility.hpp"

namespace zeko::facilities {
FacilityPtr make_window_facility();
}

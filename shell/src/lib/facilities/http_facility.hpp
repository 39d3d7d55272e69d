#pragma once
// The HTTP fetch facility "http": the bridge fetch with its persistent cookie jar.
#include "facilities/facility.hpp"

namespace zeko::facilities {
FacilityPtr make_http_facility();
}

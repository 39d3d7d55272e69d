#pragma once
// The opener facility "opener": opens URLs with the desktop's default handler.
#include "facilities/facility.hpp"

namespace zeko::facilities {
// open_links_on_click: adds the link-click script to every page.
FacilityPtr make_opener_facility(bool open_links_on_click);
}

#pragma once
// The opener facility "opener": opens URLs within its URL scope with the desktop's default
// handler. Its page module (scripts/opener_module.js) travels in the application context.
#include <string>

#include "facilities/facility.hpp"

namespace zeko::facilities {
// open_links_on_click: adds the link-click script to every page.
FacilityPtr make_opener_facility(bool open_links_on_click);

// The link-click script (scripts/link_click.js): a click on a link to another origin opens it
// with the desktop's default handler instead of in the window.
std::string link_click_script();
}

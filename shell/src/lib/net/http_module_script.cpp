/*
 * Copies the embedded script text into a string the caller owns.
 */
#include "bridge/scripts.hpp"
#include "zeko_net_embedded.hpp"

namespace zeko::bridge {
std::string http_module_script() { return std::string(net::embedded::http_module_js()); }
}  // namespace zeko::bridge

// Placeholder until the bridge is built.
#include "bridge/channel.hpp"
#include "bridge/scripts.hpp"
namespace zeko::bridge {
std::string bridge_core_script(std::string_view, std::string_view, std::string_view) { return {}; }
std::string global_api_script() { return {}; }
std::string opener_module_script() { return {}; }
std::string drag_region_script() { return {}; }
std::string link_click_script() { return {}; }
Channel::Channel(std::string launch_key, const acl::Authority& authority, FindFacility find_facility, AppHandler app_handler)
    : launch_key_(std::move(launch_key)), authority_(authority), find_facility_(std::move(find_facility)), app_handler_(std::move(app_handler)) {}
void Channel::on_message(std::string_view, const PageInfo&, ReplySink sink) const { sink(R"({"dropped":true})"); }
std::string make_launch_key() { return "0000"; }
}

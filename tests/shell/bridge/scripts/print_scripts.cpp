// Prints the injected scripts as the shell composes them, as one JSON object, so that the page
// tests run exactly the compiled-in text. Usage: print_scripts <launch key> <window label> <webview label>
#include <iostream>

#include <nlohmann/json.hpp>

#include "bridge/scripts.hpp"
#include "context/app_context.hpp"
#include "facilities/opener/opener_facility.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: print_scripts <launch key> <window label> <webview label>\n";
    return 2;
  }
  // The context's page scripts: the core global API, the HTTP module, the opener module.
  const auto page = zeko::context::build_app_context(zeko::assets::EmbeddedAssets{}).page_scripts;
  const nlohmann::ordered_json scripts = {
      {"core", zeko::bridge::bridge_core_script(argv[1], argv[2], argv[3])},
      {"globalApi", page.at(0)},
      {"http", page.at(1)},
      {"opener", page.at(2)},
      {"dragRegion", zeko::bridge::drag_region_script()},
      {"linkClick", zeko::facilities::link_click_script()},
  };
  std::cout << scripts.dump() << '\n';
  return 0;
}

// Prints the injected scripts as the shell composes them, as one JSON object, so that the page
// tests run exactly the compiled-in text. Usage: print_scripts <launch key> <window label> <webview label>
#include <iostream>

#include <nlohmann/json.hpp>

#include "bridge/scripts.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: print_scripts <launch key> <window label> <webview label>\n";
    return 2;
  }
  const nlohmann::ordered_json scripts = {
      {"core", zeko::bridge::bridge_core_script(argv[1], argv[2], argv[3])},
      {"globalApi", zeko::bridge::global_api_script()},
      {"http", zeko::bridge::http_module_script()},
      {"opener", zeko::bridge::opener_module_script()},
      {"dragRegion", zeko::bridge::drag_region_script()},
      {"linkClick", zeko::bridge::link_click_script()},
  };
  std::cout << scripts.dump() << '\n';
  return 0;
}

/*
 * Makes injected scripts from embedded texts: the drag-region text is passed on unchanged, while
 * the bridge core is followed by a parenthesised JSON config, which calls it with that config as
 * its argument.
 */
#include "bridge/scripts.hpp"

#include <nlohmann/json.hpp>

#include "bridge_script_text.hpp"

namespace zeko::bridge {
namespace {

// A semicolon left at the end would cut the text off from the appended parenthesis: "f;" must
// become "f" to give f({...}).
std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == ';')) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

std::string bridge_core_script(std::string_view launch_key, std::string_view window_label,
                               std::string_view webview_label) {
  // Invalid UTF-8 in a label becomes U+FFFD through the replace handler; the default handler would
  // throw.
  const nlohmann::json config = {{"key", std::string(launch_key)},
                                 {"windowLabel", std::string(window_label)},
                                 {"webviewLabel", std::string(webview_label)},
                                 {"handlerName", std::string(kMessageHandlerName)}};
  // ASCII-only JSON is a valid script expression whatever the labels hold.
  return trimmed(script_text::bridge_core()) + "(" +
         config.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + ");\n";
}

std::string drag_region_script() { return std::string(script_text::drag_region()); }

}  // namespace zeko::bridge

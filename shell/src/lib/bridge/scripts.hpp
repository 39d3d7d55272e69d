#pragma once
// The scripts the shell injects into every document of the window, in this order:
// bridge core, the context's page scripts (core global API, HTTP module, opener module),
// the drag-region script, then the scripts of the registered facilities (link click).

#include <string>
#include <string_view>

// The page-side contract of the bridge core, which every other injected script builds on:
//   window.__SHELL_INTERNALS__.invoke(cmd, payload = {}, options) -> Promise
//     resolves with the command's JSON value, or with a Uint8Array when it answered bytes;
//     rejects with the failure value: a plain string for every failure the shell reports.
//     A payload that is an ArrayBuffer or typed array is sent as raw bytes instead of named arguments.
//   window.__SHELL_INTERNALS__.metadata = {currentWindow: {label}, currentWebview: {label}}
// The per-launch key stays inside the bridge core's closure: page content cannot read it. Each
// script takes the built-ins it uses when it starts, before any script of the page, and the
// message handler with them, so that what the page puts in their place never sees a message.

namespace zeko::bridge {

// The name of the webview message handler the bridge core posts to.
inline constexpr std::string_view kMessageHandlerName = "zeko";

// The command channel. The key and labels are spliced in JSON-escaped.
std::string bridge_core_script(std::string_view launch_key, std::string_view window_label,
                               std::string_view webview_label);
std::string global_api_script();     // defines __SHELL__ (window, app, event, ...)
std::string http_module_script();    // __SHELL_PLUGIN_HTTP__ and __SHELL__.http, only when __SHELL__ exists
std::string opener_module_script();  // __SHELL__.opener, only when __SHELL__ exists
std::string drag_region_script();
std::string link_click_script();

}  // namespace zeko::bridge

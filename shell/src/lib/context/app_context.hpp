#pragma once
// The generated application context: everything the shell is configured with, fixed at build time.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "acl/permissions.hpp"
#include "assets/embedded_assets.hpp"
#include "context/semver.hpp"

namespace zeko::context {

struct Identity {
  std::string product_name;  // "ZEKO"
  SemVer version;            // 1.0.0
  std::string identifier;    // reverse-domain, lower case; names the per-user data folder
};

struct LogicalSize { double width = 0; double height = 0; };

// One window of the configuration. Values the shell must set itself are listed explicitly,
// so that a backend whose defaults differ still produces the same window.
struct WindowConfig {
  std::string label;
  bool create_at_start = true;
  std::string url;                          // relative to the page origin
  std::string title;
  LogicalSize inner_size;
  bool centered = true;
  std::optional<LogicalSize> min_size;
  std::optional<LogicalSize> max_size;
  bool prevent_overflow = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool visible = true;
  bool focus = true;
  bool focusable = true;
  bool decorations = true;
  bool transparent = false;
  bool shadow = true;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool incognito = false;
  bool zoom_hotkeys = false;
  bool drag_drop_by_shell = true;           // files dropped on the window go to the shell
  bool browser_extensions = false;
  bool javascript_disabled = false;
  bool autofill = true;
  std::optional<bool> devtools;             // not set: the shell's default
  std::optional<std::string> user_agent;
  std::optional<std::string> proxy_url;
  std::optional<std::string> data_directory;
  std::optional<std::string> background_color;
};

struct SecurityConfig {
  std::optional<std::string> csp;           // none: no answer carries a Content-Security-Policy
  bool isolation = false;
  bool freeze_prototype = false;
  std::vector<std::pair<std::string, std::string>> extra_headers;
  bool asset_protocol = false;              // no scheme reads local files
};

struct Config {
  Identity identity;
  std::vector<WindowConfig> windows;
  std::string web_root;                     // "../src", relative to shell/; build time only
  bool global_script_api = true;
  SecurityConfig security;
  bool secure_internal_scheme = false;      // the page origin is plain http
  std::optional<std::string> fixed_webview_runtime;
  std::vector<std::string> bundle_icons;
};

struct PackageInfo {
  std::string name;         // "ZEKO"
  SemVer version;
  std::string authors;      // "you"
  std::string description;
  std::string package_name;
};

struct Icon {
  std::span<const std::uint8_t> rgba;  // rows top to bottom, 8-bit RGBA, in constant data
  unsigned width = 0;
  unsigned height = 0;
};

struct AppContext {
  Config config;
  PackageInfo package;
  acl::ResolvedPermissions permissions;
  assets::EmbeddedAssets assets;
  // The core global API, the HTTP module and the opener module, in this order.
  std::vector<std::string> page_scripts;
  Icon default_window_icon;
};

// Builds every value from constants of the executable; reads no file, setting or environment.
// Throws when a version text does not parse.
AppContext build_app_context(assets::EmbeddedAssets assets);

}  // namespace zeko::context

#include "context/app_context.hpp"

#include <utility>

#include "context/page_script_data.hpp"
#include "context/window_icon_data.hpp"

namespace zeko::context {
namespace {

constexpr std::string_view kProductName = "ZEKO";
constexpr std::string_view kVersion = "1.0.0";
constexpr std::string_view kIdentifier = "dz.zeko.desktop";
constexpr unsigned kIconSide = 32;

Identity make_identity() {
  return {std::string(kProductName), SemVer::parse(kVersion), std::string(kIdentifier)};
}

// The one window. Every setting is written out, including those equal to the defaults of
// WindowConfig, so that the configuration reads here as a whole.
WindowConfig make_main_window() {
  WindowConfig w;
  w.label = "main";
  w.create_at_start = true;
  w.url = "index.html";
  w.title = "zeko";
  w.inner_size = {1280, 820};
  w.centered = true;
  w.min_size = std::nullopt;
  w.max_size = std::nullopt;
  w.prevent_overflow = false;
  w.resizable = true;
  w.maximizable = true;
  w.minimizable = true;
  w.closable = true;
  w.fullscreen = false;
  w.maximized = false;
  w.visible = true;
  w.focus = true;
  w.focusable = true;
  w.decorations = false;  // the page draws its own title bar
  w.transparent = true;
  w.shadow = true;
  w.always_on_top = false;
  w.always_on_bottom = false;
  w.visible_on_all_workspaces = false;
  w.content_protected = false;
  w.skip_taskbar = false;
  w.incognito = false;
  w.zoom_hotkeys = false;
  w.drag_drop_by_shell = true;
  w.browser_extensions = false;
  w.javascript_disabled = false;
  w.autofill = true;
  w.devtools = std::nullopt;
  w.user_agent = std::nullopt;
  w.proxy_url = std::nullopt;
  w.data_directory = std::nullopt;
  w.background_color = std::nullopt;
  return w;
}

Config make_config() {
  Config c;
  c.identity = make_identity();
  c.windows.push_back(make_main_window());
  c.web_root = "../src";
  c.global_script_api = true;
  c.security = SecurityConfig{};  // no CSP, no isolation, no prototype freeze, no extra headers
  c.secure_internal_scheme = false;
  c.fixed_webview_runtime = std::nullopt;
  c.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                    "icons/icon.ico"};
  return c;
}

PackageInfo make_package() {
  return {std::string(kProductName), SemVer::parse(kVersion), "you",
          "Identification paragraphs for notarial deeds from electronic identity documents", "zeko"};
}

Icon make_window_icon() {
  const std::string_view bytes = embedded::window_icon_rgba();
  // The pixels stay in the executable's constant data; the span only views them.
  return {{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, kIconSide, kIconSide};
}

}  // namespace

AppContext build_app_context(assets::EmbeddedAssets assets) {
  AppContext ctx;
  ctx.config = make_config();
  ctx.package = make_package();
  ctx.permissions = acl::resolve_main_capability();
  ctx.assets = assets;
  ctx.page_scripts = {std::string(embedded::global_api()), std::string(embedded::http_module()),
                      std::string(embedded::opener_module())};
  ctx.default_window_icon = make_window_icon();
  return ctx;
}

}  // namespace zeko::context

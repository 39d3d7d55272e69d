/*
 * Builds the application context and compares its parts with fixed values, with the script sources
 * on disk and with an icon file. Most tests read one shared context made from a default asset
 * table; the asset test builds a second one from its own table. The file comparisons rely on the
 * paths in ZEKO_LIB_SOURCE_DIR and ZEKO_ICON_PNG, which the build supplies.
 */
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "context/app_context.hpp"

namespace zeko::context {
namespace {

// Built on the first call and then shared, so the tests may only read it and their order does not
// matter.
const AppContext& context() {
  static const AppContext ctx = build_app_context(assets::EmbeddedAssets{});
  return ctx;
}

TEST(AppContext, IdentityAndPackage) {
  const auto& id = context().config.identity;
  EXPECT_EQ(id.product_name, "ZEKO");
  EXPECT_EQ(id.version, (SemVer{1, 0, 0, "", ""}));

  // Reverse-domain, lower case, holding the product word: it names the user's data folder.
  EXPECT_NE(id.identifier.find("zeko"), std::string::npos);
  // One dot at least makes two labels; the checks on front and back below refuse an empty first or
  // last label.
  EXPECT_GE(std::count(id.identifier.begin(), id.identifier.end(), '.'), 1);
  // The parameter is unsigned char because islower and isdigit are undefined for negative values
  // other than EOF.
  EXPECT_TRUE(std::all_of(id.identifier.begin(), id.identifier.end(), [](unsigned char c) {
    return std::islower(c) || std::isdigit(c) || c == '.' || c == '-';
  })) << id.identifier;
  EXPECT_NE(id.identifier.front(), '.');
  EXPECT_NE(id.identifier.back(), '.');

  const auto& pkg = context().package;
  EXPECT_EQ(pkg.name, "ZEKO");
  EXPECT_EQ(pkg.version, id.version);
  EXPECT_EQ(pkg.authors, "you");
  EXPECT_FALSE(pkg.description.empty());
  EXPECT_FALSE(pkg.package_name.empty());
}

TEST(AppContext, TheOneWindow) {
  // This stops the test on a wrong count, since front() on an empty list is undefined.
  ASSERT_EQ(context().config.windows.size(), 1u);
  const WindowConfig& w = context().config.windows.front();
  EXPECT_EQ(w.label, "main");
  EXPECT_TRUE(w.create_at_start);
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "zeko");
  EXPECT_EQ(w.inner_size.width, 1280);
  EXPECT_EQ(w.inner_size.height, 820);
  EXPECT_TRUE(w.centered);
  EXPECT_FALSE(w.min_size);
  EXPECT_FALSE(w.max_size);
  EXPECT_FALSE(w.prevent_overflow);

  // What the program sets itself, and the defaults it keeps.
  EXPECT_FALSE(w.decorations);
  EXPECT_TRUE(w.transparent);
  EXPECT_TRUE(w.shadow);
  EXPECT_TRUE(w.resizable && w.maximizable && w.minimizable && w.closable);
  EXPECT_FALSE(w.fullscreen || w.maximized);
  EXPECT_TRUE(w.visible && w.focus && w.focusable);
  EXPECT_FALSE(w.always_on_top || w.always_on_bottom || w.visible_on_all_workspaces);
  EXPECT_FALSE(w.content_protected || w.skip_taskbar || w.incognito);
  EXPECT_FALSE(w.zoom_hotkeys);
  EXPECT_TRUE(w.drag_drop_by_shell);
  EXPECT_FALSE(w.browser_extensions || w.javascript_disabled);
  EXPECT_TRUE(w.autofill);
  EXPECT_FALSE(w.devtools);
  EXPECT_FALSE(w.user_agent || w.proxy_url || w.data_directory || w.background_color);
}

TEST(AppContext, WebRootSecurityAndPackaging) {
  const Config& c = context().config;
  EXPECT_EQ(c.web_root, "../src");
  EXPECT_TRUE(c.global_script_api);
  EXPECT_FALSE(c.security.csp);
  EXPECT_FALSE(c.security.isolation);
  EXPECT_FALSE(c.security.freeze_prototype);
  EXPECT_TRUE(c.security.extra_headers.empty());
  EXPECT_FALSE(c.security.asset_protocol);
  EXPECT_FALSE(c.secure_internal_scheme);
  EXPECT_FALSE(c.fixed_webview_runtime);
  EXPECT_EQ(c.bundle_icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                      "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"}));
}

// Reads in binary mode so that the bytes are compared unchanged. A file that cannot be opened
// gives an empty string, not an error, so the caller has to check the size.
std::string source_text(const std::string& path) {
  std::ifstream in(std::string(ZEKO_LIB_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AppContext, PageScriptsInTheirOrder) {
  const std::vector<std::string> expected = {source_text("bridge/scripts/global_api.js"),
                                             source_text("facilities/http/scripts/http_module.js"),
                                             source_text("facilities/opener/scripts/opener_module.js")};
  // Without this check a source file that failed to open could match an empty compiled-in script.
  for (const auto& text : expected) ASSERT_GT(text.size(), 200u);
  // Comparing whole vectors checks number, order and text at once. The order matters to
  // print_scripts, which picks the scripts by index.
  EXPECT_EQ(context().page_scripts, expected);
}

TEST(AppContext, CarriesThePermissionsAndTheAssetTableUnchanged) {
  const auto resolved = acl::resolve_main_capability();
  const auto& p = context().permissions;
  EXPECT_EQ(p.allowed.size(), resolved.allowed.size());
  EXPECT_EQ(p.command_scopes.size(), resolved.command_scopes.size());
  EXPECT_EQ(p.facility_scopes.size(), resolved.facility_scopes.size());
  EXPECT_EQ(p.app_permissions, resolved.app_permissions);
  EXPECT_TRUE(p.allowed.contains("plugin:window|start_dragging"));

  // Static storage keeps both arrays alive longer than the context, and gives the entries a fixed
  // address to compare below.
  static constexpr assets::AssetEntry entries[] = {{"/x", {}}};
  static constexpr std::uint16_t slots[] = {1};
  const assets::EmbeddedAssets table(entries, slots, 7);
  const AppContext ctx = build_app_context(table);
  EXPECT_EQ(ctx.assets.entries().data(), entries);  // moved in, not copied
}

// Lets unique_ptr release the GObject reference; unique_ptr does not call its deleter for a null
// pointer.
struct PixbufUnref {
  void operator()(GdkPixbuf* p) const { g_object_unref(p); }
};

TEST(AppContext, WindowIconIsTheLogoOnWhite) {
  const Icon& icon = context().default_window_icon;
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  // 32 x 32 pixels of 4 bytes make 4096; the row comparison below reads exactly that many.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  // Byte 3 of each pixel is alpha, so this requires a fully opaque icon.
  for (std::size_t i = 3; i < icon.rgba.size(); i += 4) ASSERT_EQ(icon.rgba[i], 255) << "pixel " << i / 4;

  // The same picture, pixel for pixel, as the executable's 32-pixel icon.
  GError* error = nullptr;
  std::unique_ptr<GdkPixbuf, PixbufUnref> png(gdk_pixbuf_new_from_file(ZEKO_ICON_PNG, &error));
  ASSERT_TRUE(png) << (error ? error->message : "");
  ASSERT_EQ(gdk_pixbuf_get_width(png.get()), 32);
  ASSERT_EQ(gdk_pixbuf_get_height(png.get()), 32);
  // Without alpha a pixel would take 3 bytes and the 128-byte rows below would not line up.
  ASSERT_TRUE(gdk_pixbuf_get_has_alpha(png.get()));
  const int stride = gdk_pixbuf_get_rowstride(png.get());
  const guchar* pixels = gdk_pixbuf_read_pixels(png.get());
  for (int row = 0; row < 32; ++row) {
    // A row is 32 x 4 = 128 bytes. The pixbuf's rows may be padded to its stride while the icon's
    // are packed, so each row is compared separately.
    ASSERT_EQ(std::memcmp(pixels + row * stride, icon.rgba.data() + row * 128, 128), 0) << "row " << row;
  }

  // Not a blank square: the logo is there.
  const auto first = icon.rgba.subspan(0, 4);
  // Becomes true at the first pixel that differs from the top left one, which also ends the loop.
  bool varies = false;
  for (std::size_t i = 0; i < icon.rgba.size() && !varies; i += 4) {
    varies = !std::equal(first.begin(), first.end(), icon.rgba.begin() + static_cast<std::ptrdiff_t>(i));
  }
  EXPECT_TRUE(varies);
}

}  // namespace
}  // namespace zeko::context

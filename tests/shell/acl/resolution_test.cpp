/*
 * Checks how the grants of a capability become tables of allowed and denied commands with their
 * scopes. The first test resolves the real main capability and compares it with tables spelled out
 * by hand here, so a change to the granted commands has to be made in both places. The resolution
 * tests after it run on a small catalogue and a capability built in memory, which keeps them
 * independent of the real data. The last test covers the step before resolution, where capability
 * JSON is parsed into grants.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "acl/capability.hpp"
#include "acl/permissions.hpp"

namespace zeko::acl {
namespace {

using nlohmann::json;

// Splits on runs of whitespace, so spacing in the table below cannot produce empty words, and an
// empty text gives an empty vector.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The commands main-capability grants, by facility.
std::set<std::string> expected_allowed_ids() {
  const std::pair<const char*, const char*> table[] = {
      {"app", "bundle_type identifier name register_listener remove_listener shell_version "
              "supports_multiple_windows version"},
      {"event", "emit emit_to listen unlisten"},
      {"http", "fetch fetch_cancel fetch_send fetch_read_body fetch_cancel_body"},
      {"image", "from_bytes from_path new rgba size"},
      {"menu", "append create_default get insert is_checked is_enabled items new popup prepend remove "
               "remove_at set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu "
               "set_as_windows_menu_for_nsapp set_checked set_enabled set_icon set_text text"},
      {"opener", "open_url reveal_item_in_dir"},
      {"path", "basename dirname extname is_absolute join normalize resolve resolve_directory"},
      {"resources", "close"},
      {"tray", "get_by_id new remove_by_id set_icon set_icon_as_template set_icon_with_as_template set_menu "
               "set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip set_visible"},
      {"webview", "get_all_webviews internal_toggle_devtools webview_position webview_size"},
      {"window", "activity_name available_monitors current_monitor cursor_position get_all_windows "
                 "inner_position inner_size internal_toggle_maximize is_always_on_top is_closable "
                 "is_decorated is_enabled is_focused is_fullscreen is_maximizable is_maximized "
                 "is_minimizable is_minimized is_resizable is_visible monitor_from_point outer_position "
                 "outer_size primary_monitor scale_factor scene_identifier theme title "
                 "close maximize minimize start_dragging toggle_maximize"},
  };
  std::set<std::string> ids;
  for (const auto& [facility, commands] : table) {
    // Ids take the form plugin:facility|command: the resources row with its one word close gives
    // plugin:resources|close. The set makes the order of the table irrelevant and absorbs a word
    // listed twice.
    for (const auto& c : words(commands)) ids.insert("plugin:" + std::string(facility) + "|" + c);
  }
  return ids;
}

// The JSON library reads a braced list of string-keyed pairs as an object, so each doubly braced
// pair here is one object with the single key url. The empty braces at the end are the deny list.
const CommandScope kFetchScope{{{{"url", "http://**"}}, {{"url", "https://**"}}}, {}};

TEST(MainCapability, ResolvesToTheExpectedTables) {
  const ResolvedPermissions tables = resolve_main_capability();

  std::set<std::string> ids;
  for (const auto& [id, entries] : tables.allowed) ids.insert(id);
  EXPECT_EQ(tables.allowed.size(), 104u);
  EXPECT_EQ(ids, expected_allowed_ids());
  EXPECT_TRUE(tables.denied.empty());
  EXPECT_FALSE(tables.app_permissions);

  // Only the http commands carry a scope id, and each has its own although the five scopes are
  // equal. The numbers are pinned, so a change in the order in which ids are handed out fails
  // here.
  const std::map<std::string, std::uint64_t> http_scope_ids = {
      {"plugin:http|fetch", 1}, {"plugin:http|fetch_cancel", 2}, {"plugin:http|fetch_send", 3},
      {"plugin:http|fetch_read_body", 4}, {"plugin:http|fetch_cancel_body", 5}};
  for (const auto& [id, entries] : tables.allowed) {
    SCOPED_TRACE(id);
    // These size checks assert rather than expect, because front() on an empty vector would be
    // undefined.
    ASSERT_EQ(entries.size(), 1u);
    const ResolvedEntry& e = entries.front();
    ASSERT_EQ(e.windows.size(), 1u);
    EXPECT_EQ(e.windows.front().pattern(), "main");
    EXPECT_TRUE(e.webviews.empty());
    EXPECT_EQ(e.origin, OriginKind::Local);
    EXPECT_TRUE(e.remote_urls.empty());
    const auto http = http_scope_ids.find(id);
    if (http == http_scope_ids.end()) {
      // A command without a scope holds no id at all, which is different from an id that leads to
      // an empty scope.
      EXPECT_FALSE(e.scope_id);
    } else {
      // Comparing the optional with a number also fails when the optional is empty, so no separate
      // check is needed.
      EXPECT_EQ(e.scope_id, http->second);
    }
  }

  ASSERT_EQ(tables.command_scopes.size(), 5u);
  // With the size fixed at 5 and the ids 1 to 5 all found, no stray scope can hide in the table.
  for (std::uint64_t id = 1; id <= 5; ++id) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(tables.command_scopes.contains(id));
    EXPECT_EQ(tables.command_scopes.at(id).allow, kFetchScope.allow);
    EXPECT_TRUE(tables.command_scopes.at(id).deny.empty());
  }

  ASSERT_EQ(tables.facility_scopes.size(), 1u);
  // The opener's patterns belong to the facility as a whole, which is why open_url has no scope id
  // above while its patterns appear here.
  const CommandScope& opener = tables.facility_scopes.at("opener");
  EXPECT_EQ(opener.allow, (std::vector<json>{{{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}},
                                             {{"url", "https://*"}}}));
  EXPECT_TRUE(opener.deny.empty());
}

// A small catalogue for the resolution rules the real data does not exercise.
Catalogue fixture_catalogue() {
  Catalogue c;
  // The window default mixes an allow with a deny written under its full key, the default of loop
  // names itself, and the urls permission carries a scope but no command.
  for (const char* text : {
           R"({"key": "core:window", "commands": ["close", "hide"], "default": ["allow-close", "core:window:deny-hide"]})",
           R"({"key": "loop", "commands": ["a"], "default": ["allow-a", "loop:default"]})",
           R"({"key": "opener", "commands": ["open_url"],
               "permissions": [{"identifier": "urls", "scope": {"allow": [{"url": "a:*"}], "deny": [{"url": "a:b"}]}}],
               "default": ["allow-open-url", "urls"]})",
       }) {
    auto [key, manifest] = parse_facility_manifest(text);
    c.emplace(key, std::move(manifest));
  }
  return c;
}

Capability fixture_capability(std::vector<CapabilityGrant> grants) {
  Capability cap;
  cap.identifier = "test";
  cap.windows = {"main"};
  cap.grants = std::move(grants);
  return cap;
}

// Granting the default set alone must pull in its members: allow-close lands in allowed and
// deny-hide in denied. The ids say window, without the core: prefix of the manifest key.
TEST(ResolveCapability, DeniesNamedInSetsGoToTheDeniedTable) {
  const auto tables = resolve_capability(fixture_capability({{"core:window:default", std::nullopt}}), fixture_catalogue());
  EXPECT_TRUE(tables.allowed.contains("plugin:window|close"));
  EXPECT_TRUE(tables.denied.contains("plugin:window|hide"));
}

// The first grant allows x, the second allows y and denies z: the command keeps one entry with
// scope id 1, whose lists become x, y and z. The urls grant names no command, so its a:b goes to
// the scope of the facility.
TEST(ResolveCapability, RepeatedGrantsShareOneEntryAndScopesAccumulate) {
  const CommandScope first{{"x"}, {}};
  const CommandScope second{{"y"}, {"z"}};
  const auto tables = resolve_capability(
      fixture_capability({{"opener:allow-open-url", first}, {"opener:allow-open-url", second}, {"opener:urls", std::nullopt}}),
      fixture_catalogue());
  ASSERT_EQ(tables.allowed.at("plugin:opener|open_url").size(), 1u);
  EXPECT_EQ(tables.allowed.at("plugin:opener|open_url").front().scope_id, 1u);
  EXPECT_EQ(tables.command_scopes.at(1).allow, (std::vector<json>{"x", "y"}));
  EXPECT_EQ(tables.command_scopes.at(1).deny, std::vector<json>{"z"});
  EXPECT_EQ(tables.facility_scopes.at("opener").deny, (std::vector<json>{{{"url", "a:b"}}}));
}

TEST(ResolveCapability, RefusesBadReferences) {
  // In order: an unknown facility, a command the manifest lacks, a key without a permission part,
  // a set that includes itself, and an empty facility name. The loop case also shows that
  // expanding sets comes to an end.
  for (const char* reference : {"nowhere:default", "core:window:allow-nothing", "core:window", "loop:default", ":x"}) {
    SCOPED_TRACE(reference);
    EXPECT_THROW(resolve_capability(fixture_capability({{reference, std::nullopt}}), fixture_catalogue()),
                 std::runtime_error);
  }
}

TEST(ResolveCapability, ParsesTheCapabilityFileForm) {
  const Capability cap = parse_capability(R"({"identifier": "c", "windows": ["w*"], "local": false,
      "remote": {"urls": ["https://x/*"]},
      "permissions": ["a:b", {"identifier": "c:d", "allow": [1], "deny": [2]}]})");
  EXPECT_EQ(cap.windows, std::vector<std::string>{"w*"});
  EXPECT_FALSE(cap.local);
  EXPECT_EQ(cap.remote_urls, std::vector<std::string>{"https://x/*"});
  ASSERT_EQ(cap.grants.size(), 2u);
  // A permission given as a plain string leaves the scope unset, while the object form brings its
  // own lists.
  EXPECT_FALSE(cap.grants[0].scope);
  ASSERT_TRUE(cap.grants[1].scope);
  EXPECT_EQ(cap.grants[1].scope->deny, std::vector<json>{2});
  // Refused are an object without its fields, an array at the top level, a permission that is a
  // number, and a local that is not a boolean.
  for (const char* bad : {"{}", "[]", R"({"identifier": "c", "permissions": [3]})",
                          R"({"identifier": "c", "local": "yes", "permissions": []})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parse_capability(bad), std::runtime_error);
  }
}

}  // namespace
}  // namespace zeko::acl

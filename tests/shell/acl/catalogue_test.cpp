/*
 * Pins the content of the built-in catalogue and the rules its data must follow. load_catalogue
 * gives a map from facility key to manifest, and each manifest holds its permissions by
 * identifier, its sets and a default set. The first test counts, the next two check names, scopes
 * and order, and the last two cover the parser and the key helper. The numbers and lists are
 * exact, so a command added to the catalogue needs its row and the totals changed here too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "acl/catalogue.hpp"

namespace zeko::acl {
namespace {

using nlohmann::json;

TEST(Catalogue, HoldsTheTwelveFacilityKeysInOrderWithTheirSizes) {
  const Catalogue catalogue = load_catalogue();
  struct Row { const char* key; std::size_t commands; std::size_t permissions; std::size_t default_size; };
  // Each command has an allow and a deny permission, so the second number is twice the first: 15
  // gives 30. The exception is opener, where 3 commands give 6 and "allow-default-urls" makes 7.
  // "core" has no commands of its own, only a default set.
  const Row expected[] = {
      {"core", 0, 0, 9},         {"core:app", 15, 30, 8},     {"core:event", 4, 8, 4},
      {"core:image", 5, 10, 5},  {"core:menu", 22, 44, 22},   {"core:path", 8, 16, 8},
      {"core:resources", 1, 2, 1}, {"core:tray", 12, 24, 12}, {"core:webview", 18, 36, 4},
      {"core:window", 78, 156, 28}, {"http", 5, 10, 5},       {"opener", 3, 7, 3},
  };
  // Must stop the test on a mismatch, because the iterator below moves along with the rows and
  // would run past the end.
  ASSERT_EQ(catalogue.size(), std::size(expected));
  std::size_t permissions = 0;
  std::size_t commands = 0;
  std::size_t default_sets = 0;
  // The rows have to stand in the iteration order of the catalogue, as each is compared with the
  // entry at the same position.
  auto it = catalogue.begin();
  for (const auto& row : expected) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(it->first, row.key);
    // A set counts a command once although both its allow and its deny permission name it: the 8
    // permissions of core:event give 4 commands.
    std::set<std::string> facility_commands;
    for (const auto& [id, p] : it->second.permissions) {
      EXPECT_EQ(id, p.identifier);
      facility_commands.insert(p.commands_allowed.begin(), p.commands_allowed.end());
      facility_commands.insert(p.commands_denied.begin(), p.commands_denied.end());
    }
    EXPECT_EQ(facility_commands.size(), row.commands);
    EXPECT_EQ(it->second.permissions.size(), row.permissions);
    EXPECT_EQ(it->second.default_set.identifier, "default");
    EXPECT_EQ(it->second.default_set.description, "");
    EXPECT_EQ(it->second.default_set.permissions.size(), row.default_size);
    EXPECT_TRUE(it->second.sets.empty());
    permissions += it->second.permissions.size();
    commands += facility_commands.size();
    ++default_sets;
    ++it;
  }
  // Twice the 171 commands plus the one permission that carries only a scope: 342 + 1.
  EXPECT_EQ(permissions, 343u);
  EXPECT_EQ(commands, 171u);
  EXPECT_EQ(default_sets, 12u);
}

// Looks at one allow and deny pair in full, then applies the naming rule to the whole catalogue.
TEST(Catalogue, FollowsTheNamingRuleAndCarriesTheOneScopedPermission) {
  const Catalogue catalogue = load_catalogue();
  const auto& window = catalogue.at("core:window").permissions;
  const Permission& allow = window.at("allow-start-dragging");
  EXPECT_EQ(allow.commands_allowed, std::vector<std::string>{"start_dragging"});
  EXPECT_TRUE(allow.commands_denied.empty());
  EXPECT_FALSE(allow.scope_allow || allow.scope_deny);
  const Permission& deny = window.at("deny-start-dragging");
  EXPECT_TRUE(deny.commands_allowed.empty());
  EXPECT_EQ(deny.commands_denied, std::vector<std::string>{"start_dragging"});

  // Every permission but one is "allow-"/"deny-" + the command with "_" as "-".
  for (const auto& [key, manifest] : catalogue) {
    for (const auto& [id, p] : manifest.permissions) {
      // This permission names no command, so the size check below would fail on it.
      if (key == "opener" && id == "allow-default-urls") continue;
      SCOPED_TRACE(key + ":" + id);
      const auto& commands = p.commands_allowed.empty() ? p.commands_denied : p.commands_allowed;
      // Guards front() below, which needs a non-empty list.
      ASSERT_EQ(commands.size(), 1u);
      // The identifier is rebuilt from the command: "start_dragging" becomes "start-dragging" and
      // then "allow-start-dragging" or "deny-start-dragging".
      std::string h = commands.front();
      std::replace(h.begin(), h.end(), '_', '-');
      EXPECT_EQ(id, (p.commands_allowed.empty() ? "deny-" : "allow-") + h);
    }
  }

  const Permission& urls = catalogue.at("opener").permissions.at("allow-default-urls");
  EXPECT_TRUE(urls.commands_allowed.empty() && urls.commands_denied.empty());
  // Stops before the optional is dereferenced when the scope is absent.
  ASSERT_TRUE(urls.scope_allow);
  EXPECT_EQ(*urls.scope_allow, (std::vector<json>{{{"url", "mailto:*"}}, {{"url", "tel:*"}},
                                                  {{"url", "http://*"}}, {{"url", "https://*"}}}));
  EXPECT_FALSE(urls.scope_deny);
  EXPECT_EQ(catalogue.at("opener").default_set.permissions,
            (std::vector<std::string>{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));
}

// Comparing vectors checks order as well as content. For core:window only the two ends are
// compared here; its size of 28 is checked in the first test.
TEST(Catalogue, DefaultSetsNameTheirCommandsInOrder) {
  const Catalogue catalogue = load_catalogue();
  EXPECT_EQ(catalogue.at("core").default_set.permissions,
            (std::vector<std::string>{"core:path:default", "core:event:default", "core:window:default",
                                      "core:webview:default", "core:app:default", "core:image:default",
                                      "core:resources:default", "core:menu:default", "core:tray:default"}));
  EXPECT_EQ(catalogue.at("http").default_set.permissions,
            (std::vector<std::string>{"allow-fetch", "allow-fetch-cancel", "allow-fetch-send",
                                      "allow-fetch-read-body", "allow-fetch-cancel-body"}));
  const auto& window = catalogue.at("core:window").default_set.permissions;
  EXPECT_EQ(window.front(), "allow-get-all-windows");
  EXPECT_EQ(window.back(), "allow-internal-toggle-maximize");
  // Every member of a facility's own default set exists in that facility.
  for (const auto& [key, manifest] : catalogue) {
    for (const auto& member : manifest.default_set.permissions) {
      // A member with a colon, such as "core:path:default", points to the set of another facility
      // and is not found among this manifest's own permissions.
      if (member.find(':') != std::string::npos) continue;
      EXPECT_TRUE(manifest.permissions.contains(member)) << key << ": " << member;
    }
  }
}

TEST(Catalogue, RefusesMalformedFacilityData) {
  for (const char* text : {
           "not json",
           "[]",
           R"({"commands": ["a"]})",                                   // no key
           R"({"key": "x", "commands": "a"})",                         // commands not a list
           R"({"key": "x", "commands": ["a", "a"]})",                  // a command twice
           R"({"key": "x", "commands": ["a"], "permissions": [{"identifier": "allow-a"}]})",
           R"({"key": "x", "permissions": [{"identifier": "p", "scope": []}]})",
       }) {
    SCOPED_TRACE(text);
    // The type matters: the exceptions of nlohmann::json do not derive from std::runtime_error, so
    // one let through from the parser would fail this test.
    EXPECT_THROW(parse_facility_manifest(text), std::runtime_error);
  }
}

// Drops the "core:" prefix, which leaves the name used in command ids such as
// "plugin:window|minimize". A key without the prefix stays as it is, and "core" alone gives no
// name.
TEST(Catalogue, FacilityNameOfKey) {
  EXPECT_EQ(facility_name_of_key("core:window"), "window");
  EXPECT_EQ(facility_name_of_key("http"), "http");
  EXPECT_EQ(facility_name_of_key("core"), "");
}

}  // namespace
}  // namespace zeko::acl

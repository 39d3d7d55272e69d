/*
 * Checks how an Authority decides on a command id, given two labels and the URL of the calling
 * page. Most tests ask one shared authority built from the resolved main capability; the last two
 * fill their own tables to set up denials and remote grants. A decision carries whether the
 * command is refused, the refusal text, the parsed id and the scopes of the grant, and the tests
 * look at each of these.
 */
#include <gtest/gtest.h>

#include "acl/permissions.hpp"

namespace zeko::acl {
namespace {

// The authority takes the origin without a trailing slash, while the pages below are full URLs.
constexpr std::string_view kOrigin = "http://zeko.localhost";
constexpr std::string_view kLocalPage = "http://zeko.localhost/";
constexpr std::string_view kRemotePage = "https://example.invalid/";

// Built on first use and then shared by the tests, which only read it through the const reference.
const Authority& main_authority() {
  static const Authority authority(resolve_main_capability(), std::string(kOrigin));
  return authority;
}

// The text names the id and no reason, so an unknown command and a remote page are expected to
// give the same wording.
std::string not_allowed(std::string_view id) { return "Command " + std::string(id) + " not allowed by ACL"; }

struct Case {
  const char* id;
  bool granted;
};

TEST(Authority, GrantsAndRefusesFromTheLocalPage) {
  const Case cases[] = {
      {"plugin:window|minimize", true},
      {"plugin:window|toggle_maximize", true},
      {"plugin:window|close", true},
      {"plugin:window|start_dragging", true},
      {"plugin:window|maximize", true},
      {"plugin:window|internal_toggle_maximize", true},
      {"plugin:http|fetch", true},
      {"plugin:opener|open_url", true},
      {"plugin:tray|new", true},  // granted; that no tray facility runs it is the dispatcher's business
      {"plugin:window|unmaximize", false},
      {"plugin:window|set_title", false},
      {"plugin:window|hide", false},
      {"plugin:window|create", false},
      {"plugin:window|destroy", false},
      {"plugin:webview|print", false},
      {"plugin:webview|create_webview_window", false},
      {"plugin:opener|open_path", false},
      {"plugin:nothing|minimize", false},            // no such facility
      {"plugin:window", false},                      // prefix without "|"
      {"plugin:window|", false},
      {"plugin:Window|minimize", false},             // letter case differs
      {"plugin:window|Minimize", false},
      {"PLUGIN:window|minimize", true},              // not the prefix: an application command, unbound
      {"plugin:window|minimize|x", false},
      {"plugin:window|minimize ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto d = main_authority().test(c.id, "main", "main", kLocalPage);
    EXPECT_EQ(d.refused, !c.granted);
    // A grant leaves the text empty. A refusal repeats the id exactly as it was sent, even with a
    // trailing space or an empty command.
    EXPECT_EQ(d.refusal, c.granted ? "" : not_allowed(c.id));
  }
}

TEST(Authority, ParsesIds) {
  struct Row { const char* id; bool facility; const char* name; const char* command; };
  // Only the "plugin:" prefix with its colon marks a facility; "plugin" alone is an application
  // command. A third part is dropped, so "plugin:a|b|c" gives "a" and "b". The table above still
  // refuses "plugin:window|minimize|x", so the parsed pair alone cannot decide a grant.
  const Row rows[] = {
      {"plugin:window|minimize", true, "window", "minimize"},
      {"plugin:window", true, "window", ""},
      {"plugin:a|b|c", true, "a", "b"},
      {"plugin:|x", true, "", "x"},
      {"greet", false, "", "greet"},
      {"plugin", false, "", "plugin"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.id);
    const ParsedId p = parse_command_id(r.id);
    EXPECT_EQ(p.is_facility, r.facility);
    EXPECT_EQ(p.facility, r.name);
    EXPECT_EQ(p.command, r.command);
  }
}

// The two kinds of scope are separate: fetch brings one command scope and no facility scope,
// open_url the reverse, and minimize neither.
TEST(Authority, HandsTheScopesOfTheGrant) {
  const auto fetch = main_authority().test("plugin:http|fetch", "main", "main", kLocalPage);
  ASSERT_FALSE(fetch.refused);
  // Must stop the test on failure, because the next line indexes the first element.
  ASSERT_EQ(fetch.command_scopes.size(), 1u);
  EXPECT_EQ(fetch.command_scopes[0].allow, (std::vector<Json>{{{"url", "http://**"}}, {{"url", "https://**"}}}));
  EXPECT_FALSE(fetch.facility_scope);

  const auto open = main_authority().test("plugin:opener|open_url", "main", "main", kLocalPage);
  ASSERT_FALSE(open.refused);
  EXPECT_TRUE(open.command_scopes.empty());
  // Guards the dereference on the next line.
  ASSERT_TRUE(open.facility_scope);
  // The same count as the patterns of "allow-default-urls" in the catalogue test.
  EXPECT_EQ(open.facility_scope->allow.size(), 4u);

  const auto minimize = main_authority().test("plugin:window|minimize", "main", "main", kLocalPage);
  EXPECT_TRUE(minimize.command_scopes.empty());
  EXPECT_FALSE(minimize.facility_scope);
}

// An application command passes on the local page without a grant. The last test shows the other
// case, where app_permissions is set and the same call is refused.
TEST(Authority, ApplicationCommandsAreUnboundOnlyOnTheLocalPage) {
  const auto local = main_authority().test("greet", "main", "main", kLocalPage);
  EXPECT_FALSE(local.refused);
  EXPECT_FALSE(local.id.is_facility);
  EXPECT_EQ(local.id.command, "greet");

  const auto remote = main_authority().test("greet", "main", "main", kRemotePage);
  EXPECT_TRUE(remote.refused);
  EXPECT_EQ(remote.refusal, not_allowed("greet"));
}

// Eight URLs times four ids, 32 refusals. Several URLs differ from the page origin in one point
// only: the scheme, the port, a longer host, or the origin's host placed before an "@". The
// application command is included because it needs no grant locally.
TEST(Authority, RefusesEveryCommandToARemoteOrUnknownPage) {
  for (const char* url : {"https://example.invalid/", "http://zeko.localhost.evil/", "https://zeko.localhost/",
                          "http://zeko.localhost:8080/", "http://zeko.localhost@evil.invalid/", "about:blank",
                          "file:///index.html", ""}) {
    for (const char* id : {"plugin:window|minimize", "plugin:http|fetch", "plugin:opener|open_url", "greet"}) {
      SCOPED_TRACE(std::string(url) + " " + id);
      const auto d = main_authority().test(id, "main", "main", url);
      EXPECT_TRUE(d.refused);
      EXPECT_EQ(d.refusal, not_allowed(id));
    }
  }
}

// The label must match as a whole, so "mainx" is refused. With "main" as the first label the
// second may be empty.
TEST(Authority, MatchesTheWindowLabel) {
  EXPECT_TRUE(main_authority().test("plugin:window|minimize", "other", "other", kLocalPage).refused);
  EXPECT_TRUE(main_authority().test("plugin:window|minimize", "mainx", "", kLocalPage).refused);
  EXPECT_FALSE(main_authority().test("plugin:window|minimize", "main", "", kLocalPage).refused);
}

// This command passes with labels that have no grant, from a remote page and with an empty URL,
// although its id parses as a facility command.
TEST(Authority, NeverRefusesTheChannelDataCommand) {
  for (const char* url : {"http://zeko.localhost/", "https://example.invalid/", ""}) {
    SCOPED_TRACE(url);
    const auto d = main_authority().test(kChannelDataCommand, "any", "any", url);
    EXPECT_FALSE(d.refused);
    EXPECT_TRUE(d.id.is_facility);
  }
}

// Sets only the window label; the other fields keep the defaults of ResolvedEntry.
ResolvedEntry local_main_entry() {
  ResolvedEntry e;
  e.windows.emplace_back("main");
  return e;
}

TEST(Authority, DenialGoesBeforeAnyGrant) {
  ResolvedPermissions tables;
  tables.allowed["plugin:window|close"].push_back(local_main_entry());
  // The denial names a window other than the caller's and must refuse the command all the same: a
  // denied entry counts for its command id, whatever window it lists.
  ResolvedEntry elsewhere;
  elsewhere.windows.emplace_back("some-other-window");
  tables.denied["plugin:window|close"].push_back(elsewhere);
  const Authority authority(std::move(tables), std::string(kOrigin));
  EXPECT_TRUE(authority.test("plugin:window|close", "main", "main", kLocalPage).refused);
}

// One remote entry is stored under both a facility command and an application command, so the same
// URL rule is seen to work for both.
TEST(Authority, RemoteEntriesAdmitTheirUrlsAndTheFlagBindsApplicationCommands) {
  ResolvedPermissions tables;
  ResolvedEntry remote;
  remote.windows.emplace_back("main");
  remote.origin = OriginKind::Remote;
  remote.remote_urls = {"https://trusted.invalid/*"};
  tables.allowed["greet"].push_back(remote);
  tables.allowed["plugin:window|close"].push_back(remote);
  // Takes away the free pass of application commands on the local page, so "greet" now needs an
  // entry that fits the caller.
  tables.app_permissions = true;
  const Authority authority(std::move(tables), std::string(kOrigin));

  EXPECT_FALSE(authority.test("plugin:window|close", "main", "main", "https://trusted.invalid/a").refused);
  EXPECT_TRUE(authority.test("plugin:window|close", "main", "main", "https://other.invalid/a").refused);
  // A remote grant does not hold for the local page, and with the flag set the local page needs one.
  EXPECT_TRUE(authority.test("plugin:window|close", "main", "main", kLocalPage).refused);
  EXPECT_TRUE(authority.test("greet", "main", "main", kLocalPage).refused);
  // The star in the pattern also covers an empty run, so the bare root path is admitted.
  EXPECT_FALSE(authority.test("greet", "main", "main", "https://trusted.invalid/").refused);
}

}  // namespace
}  // namespace zeko::acl

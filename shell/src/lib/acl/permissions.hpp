#pragma once
// The resolved permission tables that the application context carries, and the access test.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acl/glob.hpp"
#include "base/invocation.hpp"

namespace zeko::acl {

enum class OriginKind { Local, Remote };

// The shell's internal command by which a page collects data queued for it on a channel. The
// access test never refuses it; it is dispatched like any facility command.
inline constexpr std::string_view kChannelDataCommand = "plugin:__CHANNEL__|fetch";

struct ResolvedEntry {
  std::vector<Glob> windows;                 // window label patterns
  std::vector<Glob> webviews;                // webview label patterns
  OriginKind origin = OriginKind::Local;
  std::vector<std::string> remote_urls;      // for a remote entry: the page URLs it admits
  std::optional<std::uint64_t> scope_id;     // a command scope
};

struct ResolvedPermissions {
  std::map<std::string, std::vector<ResolvedEntry>> allowed;
  std::map<std::string, std::vector<ResolvedEntry>> denied;
  std::map<std::uint64_t, CommandScope> command_scopes;
  std::map<std::string, CommandScope> facility_scopes;
  bool app_permissions = false;
};

// The tables of `main-capability`, resolved against the compiled-in permission catalogue.
ResolvedPermissions resolve_main_capability();

struct ParsedId {
  bool is_facility = false;  // "plugin:<facility>|<command>"
  std::string facility;
  std::string command;       // for an application command, the whole id
};
ParsedId parse_command_id(std::string_view id);

struct AccessDecision {
  bool refused = false;
  std::string refusal;                          // "Command <id> not allowed by ACL" when refused
  ParsedId id;
  std::vector<CommandScope> command_scopes;     // of the kept entries' scope ids
  std::optional<CommandScope> facility_scope;
};

class Authority {
 public:
  // page_origin: the shell's page origin; a page URL on it is local, any other remote.
  Authority(ResolvedPermissions tables, std::string page_origin);
  AccessDecision test(std::string_view id, std::string_view window_label,
                      std::string_view webview_label, std::string_view page_url) const;
  const ResolvedPermissions& tables() const { return tables_; }

 private:
  ResolvedPermissions tables_;
  std::string page_origin_;
  mutable std::mutex mutex_;
};

}  // namespace zeko::acl

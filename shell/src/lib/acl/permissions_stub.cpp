// Placeholder until the permission tables are built.
#include "acl/permissions.hpp"
namespace zeko::acl {
Glob::Glob(std::string pattern) : pattern_(std::move(pattern)) {}
// Compares whole texts, so a "*" in the pattern matches just a literal "*".
bool Glob::matches(std::string_view text) const { return text == pattern_; }
ResolvedPermissions resolve_main_capability() { return {}; }
// Treats every id as an application command, even one that starts with "plugin:".
ParsedId parse_command_id(std::string_view id) { return {false, {}, std::string(id)}; }
Authority::Authority(ResolvedPermissions tables, std::string page_origin)
    : tables_(std::move(tables)), page_origin_(std::move(page_origin)) {}
// Refuses each id without looking at the tables or the page.
AccessDecision Authority::test(std::string_view id, std::string_view, std::string_view, std::string_view) const {
  AccessDecision d; d.refused = true; d.refusal = "Command " + std::string(id) + " not allowed by ACL"; return d;
}
}

/*
 * Reads a capability from JSON and flattens it into the lookup tables that decide on commands.
 * Each grant's reference is expanded through the catalogue, sets within sets included, down to
 * single permissions; these are then entered command by command into one set of tables. All
 * failures are thrown, so a caller never receives a half-built result. Expanded permissions are
 * pointers into the catalogue, which must stay alive and unchanged until resolving ends.
 */
#include "acl/capability.hpp"

#include <map>
#include <set>
#include <stdexcept>

namespace zeko::acl {
namespace {

using nlohmann::json;

// Being noreturn, it lets callers use it as a guard and go straight on to the checked value.
[[noreturn]] void malformed(std::string_view what) {
  throw std::runtime_error("malformed capability: " + std::string(what));
}

// A missing member counts as an empty list, while one of the wrong type throws.
std::vector<std::string> labels(const json& data, const char* member) {
  std::vector<std::string> out;
  const auto it = data.find(member);
  if (it == data.end()) return out;
  if (!it->is_array()) malformed(std::string(member) + " is not a list");
  for (const auto& item : *it) {
    if (!item.is_string()) malformed(std::string(member) + " holds a non-text");
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::vector<json> values(const json& grant, const char* member) {
  const auto it = grant.find(member);
  if (it == grant.end()) return {};
  if (!it->is_array()) malformed(std::string(member) + " of a grant is not a list");
  return {it->begin(), it->end()};
}

// A plain string carries no scope, but an object always yields one, even if it has neither "allow"
// nor "deny". So {"identifier": "http:default"} gives its commands an empty scope with a number,
// and "http:default" leaves the scope to the permission.
CapabilityGrant parse_grant(const json& item) {
  if (item.is_string()) return {item.get<std::string>(), std::nullopt};
  if (!item.is_object() || !item.contains("identifier") || !item["identifier"].is_string()) {
    malformed("a grant is neither a reference nor an object with an identifier");
  }
  return {item["identifier"].get<std::string>(), CommandScope{values(item, "allow"), values(item, "deny")}};
}

// "<key>:<identifier>"; the identifier is the last ":" part, since facility keys hold ":".
std::pair<std::string, std::string> split_reference(std::string_view reference) {
  // "core:window:allow-close" splits into "core:window" and "allow-close". "http", ":allow-fetch"
  // and "http:" all throw, so both parts are non-empty afterwards.
  const auto colon = reference.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == reference.size()) {
    malformed("reference " + std::string(reference) + " names no facility key");
  }
  return {std::string(reference.substr(0, colon)), std::string(reference.substr(colon + 1))};
}

struct GrantedPermission {
  std::string facility;  // facility name ("window", "http"), empty for "core"
  const Permission* permission;
};

class Expander {
 public:
  explicit Expander(const Catalogue& catalogue) : catalogue_(catalogue) {}

  std::vector<GrantedPermission> expand(std::string_view reference) {
    std::vector<GrantedPermission> out;
    auto [key, identifier] = split_reference(reference);
    expand_into(key, identifier, out);
    return out;
  }

 private:
  // Walks depth first and appends in the order of the members. The default set is tried first,
  // then the named sets, then the permissions, so a set hides a permission with the same
  // identifier.
  void expand_into(const std::string& key, const std::string& identifier, std::vector<GrantedPermission>& out) {
    const auto manifest = catalogue_.find(key);
    if (manifest == catalogue_.end()) malformed("no facility key " + key);
    const PermissionSet* set = nullptr;
    if (identifier == manifest->second.default_set.identifier) {
      set = &manifest->second.default_set;
    } else if (const auto s = manifest->second.sets.find(identifier); s != manifest->second.sets.end()) {
      set = &s->second;
    }
    if (set == nullptr) {
      const auto p = manifest->second.permissions.find(identifier);
      if (p == manifest->second.permissions.end()) malformed("no permission " + key + ":" + identifier);
      out.push_back({facility_name_of_key(key), &p->second});
      return;
    }
    const std::string whole = key + ":" + identifier;
    // Holds only the sets on the path from the reference down to here. Without this check a set
    // that leads back to itself would recurse without end.
    if (!open_sets_.insert(whole).second) malformed("set " + whole + " contains itself");
    for (const auto& member : set->permissions) {
      // A member without ":" belongs to the facility of the set that lists it: "allow-close"
      // inside "core:window" means "core:window:allow-close". A full reference may lead to another
      // facility.
      if (member.find(':') == std::string::npos) {
        expand_into(key, member, out);
      } else {
        auto [member_key, member_id] = split_reference(member);
        expand_into(member_key, member_id, out);
      }
    }
    // Closing the set lets a sibling branch reach it again. If A holds B and C and both hold D, D
    // is expanded twice without being taken for a cycle.
    open_sets_.erase(whole);
  }

  const Catalogue& catalogue_;
  std::set<std::string> open_sets_;
};

void append(CommandScope& into, const std::vector<json>& allow, const std::vector<json>& deny) {
  into.allow.insert(into.allow.end(), allow.begin(), allow.end());
  into.deny.insert(into.deny.end(), deny.begin(), deny.end());
}

// Collects the tables for one capability. The two index maps remember where this capability's
// entry for a command stands, so repeated grants find it again.
class TableBuilder {
 public:
  explicit TableBuilder(const Capability& capability) : capability_(capability) {}

  // The first scoped grant of a command draws a number, and later ones append to the same scope.
  // Two scoped grants of one command thus end as one entry with scope 1 and joined lists. A grant
  // without scope leaves an existing scope as it is.
  void allow(const std::string& id, const std::optional<CommandScope>& scope) {
    ResolvedEntry& entry = entry_for(tables_.allowed, allowed_index_, id);
    if (!scope) return;
    if (!entry.scope_id) {
      entry.scope_id = next_scope_id_++;
      // The lookup is made for its effect: it creates the empty scope under the new number.
      tables_.command_scopes[*entry.scope_id];
    }
    append(tables_.command_scopes[*entry.scope_id], scope->allow, scope->deny);
  }

  // Called only to create the entry. Authority::test checks whether the command is present in the
  // denied table and does not look at the entry's windows or origin.
  void deny(const std::string& id) { entry_for(tables_.denied, denied_index_, id); }

  void facility_scope(const std::string& facility, const Permission& permission) {
    append(tables_.facility_scopes[facility], permission.scope_allow.value_or(std::vector<json>{}),
           permission.scope_deny.value_or(std::vector<json>{}));
  }

  // Moves the tables out, so the builder must not be used afterwards.
  ResolvedPermissions take() { return std::move(tables_); }

 private:
  using Table = std::map<std::string, std::vector<ResolvedEntry>>;

  // One entry per command and capability: a second grant of the same command only adds scope.
  ResolvedEntry& entry_for(Table& table, std::map<std::string, std::size_t>& index, const std::string& id) {
    auto& entries = table[id];
    // The size before the push is the position the new entry will get. For a known command emplace
    // changes nothing and returns the position stored earlier.
    const auto [it, fresh] = index.emplace(id, entries.size());
    if (fresh) entries.push_back(make_entry());
    // The reference holds only until the next entry is added to the same list, so callers use it
    // at once.
    return entries[it->second];
  }

  // An entry has a single origin kind. With local set, the remote URLs are left out of it.
  ResolvedEntry make_entry() const {
    ResolvedEntry entry;
    for (const auto& w : capability_.windows) entry.windows.emplace_back(w);
    for (const auto& w : capability_.webviews) entry.webviews.emplace_back(w);
    if (capability_.local) {
      entry.origin = OriginKind::Local;
    } else {
      entry.origin = OriginKind::Remote;
      entry.remote_urls = capability_.remote_urls;
    }
    return entry;
  }

  const Capability& capability_;
  ResolvedPermissions tables_;
  std::map<std::string, std::size_t> allowed_index_;
  std::map<std::string, std::size_t> denied_index_;
  std::uint64_t next_scope_id_ = 1;
};

std::string command_id(const std::string& facility, const std::string& command) {
  return "plugin:" + facility + "|" + command;
}

// No value means that neither side declared a scope, and allow then assigns no number. Otherwise
// the grant's values come first and the permission's follow.
std::optional<CommandScope> merged_scope(const std::optional<CommandScope>& given, const Permission& permission) {
  if (!given && !permission.scope_allow && !permission.scope_deny) return std::nullopt;
  CommandScope scope = given.value_or(CommandScope{});
  append(scope, permission.scope_allow.value_or(std::vector<json>{}),
         permission.scope_deny.value_or(std::vector<json>{}));
  return scope;
}

}  // namespace

Capability parse_capability(std::string_view json_text) {
  // With exceptions turned off, broken JSON parses to a discarded value, which is not an object.
  // It therefore fails in the next check with the same error type as other malformed input.
  const json data = json::parse(json_text, nullptr, false);
  if (!data.is_object()) malformed("not a JSON object");
  Capability c;
  if (!data.contains("identifier") || !data["identifier"].is_string()) malformed("no identifier");
  c.identifier = data["identifier"].get<std::string>();
  c.windows = labels(data, "windows");
  c.webviews = labels(data, "webviews");
  if (const auto local = data.find("local"); local != data.end()) {
    if (!local->is_boolean()) malformed("local is not a truth value");
    c.local = local->get<bool>();
  }
  if (const auto remote = data.find("remote"); remote != data.end()) {
    if (!remote->is_object()) malformed("remote is not an object");
    c.remote_urls = labels(*remote, "urls");
  }
  const auto grants = data.find("permissions");
  if (grants == data.end() || !grants->is_array()) malformed("permissions is not a list");
  for (const auto& item : *grants) c.grants.push_back(parse_grant(item));
  return c;
}

ResolvedPermissions resolve_capability(const Capability& capability, const Catalogue& catalogue) {
  Expander expander(catalogue);
  TableBuilder builder(capability);
  for (const auto& grant : capability.grants) {
    for (const auto& [facility, permission] : expander.expand(grant.reference)) {
      // A permission without commands has no command entry to carry its scope, so the scope goes
      // to the facility.
      const bool names_commands = !permission->commands_allowed.empty() || !permission->commands_denied.empty();
      if (!names_commands) {
        if (permission->scope_allow || permission->scope_deny) builder.facility_scope(facility, *permission);
        continue;
      }
      const auto scope = merged_scope(grant.scope, *permission);
      // Each command receives its own copy of the scope. A permission with two commands not seen
      // before gets scopes 1 and 2 with equal contents.
      for (const auto& command : permission->commands_allowed) builder.allow(command_id(facility, command), scope);
      for (const auto& command : permission->commands_denied) builder.deny(command_id(facility, command));
    }
  }
  return builder.take();
}

}  // namespace zeko::acl

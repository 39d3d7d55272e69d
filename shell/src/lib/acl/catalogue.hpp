#pragma once
// The permission catalogue: per facility key, its permissions and its default set.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zeko::acl {

struct Permission {
  std::string identifier;
  std::vector<std::string> commands_allowed;
  std::vector<std::string> commands_denied;
  std::optional<std::vector<nlohmann::json>> scope_allow;
  std::optional<std::vector<nlohmann::json>> scope_deny;
};

struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;  // local identifiers, or "<facility key>:<identifier>"
};

struct FacilityManifest {
  PermissionSet default_set;
  std::map<std::string, Permission> permissions;
  std::map<std::string, PermissionSet> sets;
};

// Facility key ("core", "core:window", "http", ...) to manifest.
using Catalogue = std::map<std::string, FacilityManifest>;

// One facility's data: its key, every command, extra permissions and the default set. Each
// command C gets "allow-" + H and "deny-" + H, H being C with "_" turned into "-".
// Throws std::runtime_error when the data is malformed or names a permission twice.
std::pair<std::string, FacilityManifest> parse_facility_manifest(std::string_view json_text);

// The compiled-in catalogue.
Catalogue load_catalogue();

// "core" holds no facility of its own; "core:<name>" is the core facility <name>.
std::string facility_name_of_key(std::string_view key);

}  // namespace zeko::acl

/*
 * Builds the catalogue of permissions from JSON texts compiled into the program. Each text
 * describes one facility: its commands are turned into generated allow and deny permissions, and
 * explicitly written permissions join them in the same map. Duplicate identifiers and duplicate
 * facility keys throw, so what a reference means never depends on loading order.
 */
#include "acl/catalogue.hpp"

#include <algorithm>
#include <stdexcept>

#include "acl_config_data.hpp"

namespace zeko::acl {
namespace {

using nlohmann::json;

[[noreturn]] void malformed(std::string_view what) {
  throw std::runtime_error("malformed permission data: " + std::string(what));
}

// A missing member gives an empty list. The where argument only names the facility in the error
// text.
std::vector<std::string> string_list(const json& object, const char* member, std::string_view where) {
  const auto it = object.find(member);
  if (it == object.end()) return {};
  if (!it->is_array()) malformed(std::string(where) + ": " + member + " is not a list");
  std::vector<std::string> out;
  for (const auto& item : *it) {
    if (!item.is_string()) malformed(std::string(where) + ": " + member + " holds a non-text");
    out.push_back(item.get<std::string>());
  }
  return out;
}

// Unlike string_list, this keeps a missing member apart from an empty list. resolve_capability
// relies on that difference to see whether a permission declares a scope at all.
std::optional<std::vector<json>> value_list(const json& object, const char* member, std::string_view where) {
  const auto it = object.find(member);
  if (it == object.end()) return std::nullopt;
  if (!it->is_array()) malformed(std::string(where) + ": " + member + " is not a list");
  return std::vector<json>(it->begin(), it->end());
}

// "fetch_read_body" becomes "fetch-read-body", as used in permission identifiers.
std::string hyphenated(std::string command) {
  std::replace(command.begin(), command.end(), '_', '-');
  return command;
}

void add(FacilityManifest& manifest, Permission permission, std::string_view key) {
  // Copied first because the permission is moved into the map, while the name is still needed as
  // key and in the error text.
  const std::string id = permission.identifier;
  if (!manifest.permissions.emplace(id, std::move(permission)).second) {
    malformed(std::string(key) + ": permission " + id + " occurs twice");
  }
}

}  // namespace

std::pair<std::string, FacilityManifest> parse_facility_manifest(std::string_view json_text) {
  const json data = json::parse(json_text, nullptr, false);
  if (!data.is_object() || !data.contains("key") || !data["key"].is_string()) malformed("no facility key");
  const std::string key = data["key"].get<std::string>();

  FacilityManifest manifest;
  manifest.default_set.identifier = "default";
  manifest.default_set.permissions = string_list(data, "default", key);

  // "fetch_send" yields "allow-fetch-send" and "deny-fetch-send". Only the identifiers are
  // hyphenated; the command lists keep the original spelling, from which command ids are later
  // built.
  for (const auto& command : string_list(data, "commands", key)) {
    const std::string h = hyphenated(command);
    add(manifest, Permission{"allow-" + h, {command}, {}, std::nullopt, std::nullopt}, key);
    add(manifest, Permission{"deny-" + h, {}, {command}, std::nullopt, std::nullopt}, key);
  }

  // These pass through the same add, so one that repeats a generated identifier is refused rather
  // than replacing it.
  if (const auto extra = data.find("permissions"); extra != data.end()) {
    if (!extra->is_array()) malformed(key + ": permissions is not a list");
    for (const auto& entry : *extra) {
      if (!entry.is_object() || !entry.contains("identifier") || !entry["identifier"].is_string()) {
        malformed(key + ": a permission without identifier");
      }
      Permission p;
      p.identifier = entry["identifier"].get<std::string>();
      p.commands_allowed = string_list(entry, "allow_commands", key);
      p.commands_denied = string_list(entry, "deny_commands", key);
      if (const auto scope = entry.find("scope"); scope != entry.end()) {
        if (!scope->is_object()) malformed(key + ": scope of " + p.identifier + " is not an object");
        p.scope_allow = value_list(*scope, "allow", key);
        p.scope_deny = value_list(*scope, "deny", key);
      }
      add(manifest, std::move(p), key);
    }
  }
  return {key, std::move(manifest)};
}

Catalogue load_catalogue() {
  Catalogue catalogue;
  for (const std::string_view text :
       {data::core(), data::core_app(), data::core_event(), data::core_image(), data::core_menu(),
        data::core_path(), data::core_resources(), data::core_tray(), data::core_webview(),
        data::core_window(), data::http(), data::opener()}) {
    auto [key, manifest] = parse_facility_manifest(text);
    // emplace keeps the first entry on a clash, so without this check a second manifest with the
    // same key would be dropped silently.
    if (!catalogue.emplace(key, std::move(manifest)).second) malformed("facility key " + key + " occurs twice");
  }
  return catalogue;
}

// "core:window" gives "window", "core" gives an empty name and "http" stays as it is. The prefix
// includes the colon, which is why plain "core" needs its own case.
std::string facility_name_of_key(std::string_view key) {
  constexpr std::string_view core_prefix = "core:";
  if (key.starts_with(core_prefix)) return std::string(key.substr(core_prefix.size()));
  if (key == "core") return {};
  return std::string(key);
}

}  // namespace zeko::acl

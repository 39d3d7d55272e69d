#pragma once
// A capability: which windows, on which pages, get which permissions of the catalogue.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acl/catalogue.hpp"
#include "acl/permissions.hpp"

namespace zeko::acl {

struct CapabilityGrant {
  std::string reference;               // "<facility key>:<permission or set identifier>"
  std::optional<CommandScope> scope;   // given with the grant: a scope for each command it grants
};

struct Capability {
  std::string identifier;
  std::vector<std::string> windows;    // glob patterns over window labels
  std::vector<std::string> webviews;   // glob patterns over webview labels
  bool local = true;                   // grants to pages of the shell's page origin; when false,
  std::vector<std::string> remote_urls;  // to remote pages whose URL matches one of these globs
  std::vector<CapabilityGrant> grants;
};

// Throws std::runtime_error on a malformed capability file.
Capability parse_capability(std::string_view json_text);

// The tables a capability comes to against the catalogue. Each command granted with a scope gets
// a command scope of its own, numbered from 1 in grant order; the scope of a permission that
// names no command holds for its whole facility. Throws std::runtime_error on a reference that
// the catalogue lacks or a set that contains itself.
ResolvedPermissions resolve_capability(const Capability& capability, const Catalogue& catalogue);

}  // namespace zeko::acl

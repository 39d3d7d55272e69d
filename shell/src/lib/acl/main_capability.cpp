/*
 * Parses the embedded capability and resolves it against the catalogue afresh on each call.
 */
#include "acl/capability.hpp"
#include "acl/permissions.hpp"
#include "acl_config_data.hpp"

namespace zeko::acl {

ResolvedPermissions resolve_main_capability() {
  return resolve_capability(parse_capability(data::main_capability()), load_catalogue());
}

}  // namespace zeko::acl

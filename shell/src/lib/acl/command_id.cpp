/*
 * Splits a command id at its first bar; an id without the "plugin:" prefix is kept whole.
 */
#include "acl/permissions.hpp"

namespace zeko::acl {

ParsedId parse_command_id(std::string_view id) {
  constexpr std::string_view prefix = "plugin:";
  if (!id.starts_with(prefix)) return {false, {}, std::string(id)};
  const std::string_view rest = id.substr(prefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos) return {true, std::string(rest), {}};
  const std::string_view after = rest.substr(bar + 1);
  // A second bar ends the command: "plugin:http|fetch|x" gives "fetch".
  return {true, std::string(rest.substr(0, bar)), std::string(after.substr(0, after.find('|')))};
}

}  // namespace zeko::acl

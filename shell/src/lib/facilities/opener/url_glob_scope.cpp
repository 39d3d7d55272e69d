/*
 * Decides whether a URL may be opened by matching it against the glob patterns of the call's
 * facility scope and command scopes, deny lists first.
 */
#include "facilities/opener/url_glob_scope.hpp"

#include <algorithm>

#include "acl/glob.hpp"

namespace zeko::facilities {
namespace {

// False for an empty list, so a call without allow patterns can open nothing.
bool any_pattern_matches(const std::vector<Json>& values, std::string_view url) {
  return std::any_of(values.begin(), values.end(), [&](const Json& value) {
    if (!value.is_object()) return false;
    const auto pattern = value.find("url");
    return pattern != value.end() && pattern->is_string() && acl::Glob(pattern->get<std::string>()).matches(url);
  });
}

template <typename Test>
bool any_scope(const Invocation& call, Test test) {
  if (call.facility_scope && test(*call.facility_scope)) return true;
  return std::any_of(call.command_scopes.begin(), call.command_scopes.end(), test);
}

}  // namespace

// Deny lists of all scopes are tried before any allow list: a URL allowed by a command scope is
// still refused when the facility scope denies it.
bool url_in_glob_scope(std::string_view url, const Invocation& call) {
  const bool denied = any_scope(call, [&](const CommandScope& s) { return any_pattern_matches(s.deny, url); });
  if (denied) return false;
  return any_scope(call, [&](const CommandScope& s) { return any_pattern_matches(s.allow, url); });
}

}  // namespace zeko::facilities

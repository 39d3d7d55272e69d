/*
 * Collects the URL patterns of the command scopes and of the facility scope into one allow list
 * and one deny list, against which a request's URL is then tested.
 */
#include "facilities/http/url_pattern_scope.hpp"

#include <algorithm>

namespace zeko::facilities {
namespace {

void add_patterns(std::vector<net::UrlPattern>& into, const std::vector<Json>& values) {
  for (const auto& value : values) {
    if (!value.is_object()) continue;
    const auto url = value.find("url");
    if (url == value.end() || !url->is_string()) continue;
    if (auto pattern = net::UrlPattern::parse(url->get_ref<const std::string&>())) into.push_back(std::move(*pattern));
  }
}

}  // namespace

UrlPatternScope::UrlPatternScope(const std::vector<CommandScope>& command_scopes, const std::optional<CommandScope>& facility_scope) {
  for (const auto& scope : command_scopes) {
    add_patterns(allow_, scope.allow);
    add_patterns(deny_, scope.deny);
  }
  if (facility_scope) {
    add_patterns(allow_, facility_scope->allow);
    add_patterns(deny_, facility_scope->deny);
  }
}

// A deny match wins over any allow match, whichever scope either came from. With no allow patterns
// everything is refused, since any_of over an empty list is false.
bool UrlPatternScope::allows(const net::Url& url) const {
  const auto hit = [&url](const net::UrlPattern& p) { return p.matches(url); };
  return std::none_of(deny_.begin(), deny_.end(), hit) && std::any_of(allow_.begin(), allow_.end(), hit);
}

}  // namespace zeko::facilities

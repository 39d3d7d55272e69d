#pragma once
// The URLs a fetch may reach: the "url" patterns of the granted command scopes and the facility scope.

#include <optional>
#include <vector>

#include "base/invocation.hpp"
#include "net/url_pattern.hpp"

namespace zeko::net {

class UrlScope {
 public:
  UrlScope(const std::vector<CommandScope>& command_scopes, const std::optional<CommandScope>& facility_scope);
  // Allowed when no deny pattern matches and an allow pattern does. A value that is not an object
  // with a "url" text, or whose pattern cannot be tested, matches nothing.
  bool allows(const Url& url) const;

 private:
  std::vector<UrlPattern> allow_;
  std::vector<UrlPattern> deny_;
};

}  // namespace zeko::net

#pragma once
// The http facility's URL scope: the "url" members of the granted command scopes and of the
// facility scope, read as URL patterns (net/url_pattern.hpp).

#include <optional>
#include <vector>

#include "base/invocation.hpp"
#include "net/transport/client_request.hpp"
#include "net/url_pattern.hpp"

namespace zeko::facilities {

class UrlPatternScope final : public net::UrlScope {
 public:
  UrlPatternScope(const std::vector<CommandScope>& command_scopes, const std::optional<CommandScope>& facility_scope);
  // Allowed when no deny pattern matches and an allow pattern does. A value that is not an object
  // with a "url" text, or whose pattern cannot be tested, matches nothing.
  bool allows(const net::Url& url) const override;

 private:
  std::vector<net::UrlPattern> allow_;
  std::vector<net::UrlPattern> deny_;
};

}  // namespace zeko::facilities

#pragma once
// The desktop's proxy settings, as the HTTP client asks for them per URL.

#include <optional>
#include <string>

namespace zeko::platform {

class ProxyResolver {
 public:
  virtual ~ProxyResolver() = default;
  // The proxy URL the desktop names for `url`, with a scheme the HTTP client speaks; nullopt for
  // a direct connection or when no proxy it names is one the client can use. Called from any
  // thread; may block (a PAC script).
  virtual std::optional<std::string> proxy_for(const std::string& url) const = 0;
};

}  // namespace zeko::platform

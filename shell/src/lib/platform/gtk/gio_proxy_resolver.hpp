#pragma once
// The desktop's proxy for a URL through GIO's default proxy resolver.

#include "platform/proxy_resolver.hpp"

namespace zeko::platform::gtk {

class GioProxyResolver final : public platform::ProxyResolver {
 public:
  std::optional<std::string> proxy_for(const std::string& url) const override;
};

}  // namespace zeko::platform::gtk

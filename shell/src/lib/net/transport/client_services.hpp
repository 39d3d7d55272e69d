#pragma once
// What every transfer of the facility shares: settings, the cookie store and the way to the engine.

#include <functional>
#include <memory>
#include <string>

#include "net/cookies/cookie_store.hpp"
#include "net/transport/proxy.hpp"

namespace zeko::net {

class EngineLink;

struct ClientSettings {
  std::string user_agent;  // sent when the page gives none
  std::string trust_pem;   // the only certificate authorities TLS trusts
  EnvLookup env;
  DesktopProxyLookup desktop_proxy;
};

struct ClientServices {
  ClientSettings settings;
  std::shared_ptr<CookieStore> cookies;
  std::shared_ptr<EngineLink> engine;
};

}  // namespace zeko::net

#pragma once
// Which proxy a request goes through: the `proxy` option, else the environment, else the desktop.

#include <functional>
#include <optional>
#include <string>

#include "net/transport/client_request.hpp"

namespace zeko::net {

// Reads an environment variable; nullopt when unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;
// The desktop's proxy for a URL (a proxy URL), or nullopt to go direct.
using DesktopProxyLookup = std::function<std::optional<std::string>(const std::string& url)>;

struct ProxyChoice {
  std::string url;  // empty: direct
  std::string no_proxy;
  std::optional<std::string> username;
  std::optional<std::string> password;
};

// The option's entry for the URL's scheme, else its `all`; else HTTP_PROXY (http, and only when
// REQUEST_METHOD is unset), HTTPS_PROXY (https) or ALL_PROXY, with NO_PROXY, each upper case
// first, then lower case; else the desktop's setting.
ProxyChoice choose_proxy(const Url& url, const std::optional<ProxyOption>& option, const EnvLookup& env,
                         const DesktopProxyLookup& desktop);

std::optional<std::string> process_env(const std::string& name);

}  // namespace zeko::net

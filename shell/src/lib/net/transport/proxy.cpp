/*
 * Picks a request's proxy from the first source that yields one, where an empty result URL means a
 * direct connection.
 */
#include "net/transport/proxy.hpp"

#include <cstdlib>

#include "base/ascii.hpp"

namespace zeko::net {
namespace {

std::optional<std::string> env_either_case(const EnvLookup& env, const std::string& upper) {
  // Calling an empty std::function would throw, so a missing lookup counts as no variables.
  if (!env) return std::nullopt;
  for (const auto& name : {upper, base::ascii_lower(upper)}) {
    // An empty value counts as unset, so an empty HTTPS_PROXY still lets https_proxy apply.
    if (auto value = env(name); value && !value->empty()) return value;
  }
  return std::nullopt;
}

ProxyChoice from_endpoint(const ProxyEndpoint& endpoint) {
  return {endpoint.url, endpoint.no_proxy, endpoint.username, endpoint.password};
}

}  // namespace

std::optional<std::string> process_env(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // A variable set to the empty string is returned as such, so an empty REQUEST_METHOD still
  // counts as set in choose_proxy.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

ProxyChoice choose_proxy(const Url& url, const std::optional<ProxyOption>& option, const EnvLookup& env,
                         const DesktopProxyLookup& desktop) {
  const bool https = url.scheme == "https";
  // An option with no matching entry does not force a direct connection: with only `http` given,
  // an https URL goes on to the environment.
  if (option) {
    const auto& specific = https ? option->https : option->http;
    if (specific) return from_endpoint(*specific);
    if (option->all) return from_endpoint(*option->all);
  }

  std::optional<std::string> proxy;
  if (https) {
    proxy = env_either_case(env, "HTTPS_PROXY");
  } else if (!(env && env("REQUEST_METHOD"))) {
    // In a CGI-like environment HTTP_PROXY may come from a request's Proxy header.
    proxy = env_either_case(env, "HTTP_PROXY");
  }
  if (!proxy) proxy = env_either_case(env, "ALL_PROXY");
  // NO_PROXY is read only along with a proxy from the environment; it does not affect the option's
  // or the desktop's proxy.
  if (proxy) return {*proxy, env_either_case(env, "NO_PROXY").value_or(""), std::nullopt, std::nullopt};

  if (desktop) {
    if (auto system = desktop(url.href)) return {*system, {}, std::nullopt, std::nullopt};
  }
  return {};
}

}  // namespace zeko::net

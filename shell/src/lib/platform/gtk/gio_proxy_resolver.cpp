/*
 * Asks GIO for the proxies of a URL and returns the first one the client can use. Nullopt means
 * connecting directly, and also covers a missing resolver and a failed lookup.
 */
#include "platform/gtk/gio_proxy_resolver.hpp"

#include <array>
#include <memory>
#include <string_view>

#include "platform/gtk/gtk_ptr.hpp"

namespace zeko::platform::gtk {
namespace {

// GIO names SOCKS version 5 "socks"; the client's schemes for the kinds it can speak.
std::optional<std::string> usable(std::string_view proxy) {
  constexpr std::array<std::string_view, 6> kKnown{"http://", "https://", "socks4://", "socks4a://", "socks5://",
                                                    "socks5h://"};
  for (const auto prefix : kKnown) {
    if (proxy.starts_with(prefix)) return std::string(proxy);
  }
  if (proxy.starts_with("socks://")) return "socks5://" + std::string(proxy.substr(8));
  return std::nullopt;
}

}  // namespace

std::optional<std::string> GioProxyResolver::proxy_for(const std::string& url) const {
  GProxyResolver* resolver = g_proxy_resolver_get_default();  // not owned
  if (resolver == nullptr) return std::nullopt;
  GError* raw_error = nullptr;
  std::unique_ptr<gchar*, GStrvDeleter> proxies(g_proxy_resolver_lookup(resolver, url.c_str(), nullptr, &raw_error));
  const GErrorPtr error(raw_error);
  if (error || !proxies) return std::nullopt;
  for (gchar** p = proxies.get(); *p != nullptr; ++p) {
    const std::string_view proxy(*p);
    if (proxy == "direct://") return std::nullopt;
    if (auto choice = usable(proxy)) return choice;
  }
  return std::nullopt;
}

}  // namespace zeko::platform::gtk

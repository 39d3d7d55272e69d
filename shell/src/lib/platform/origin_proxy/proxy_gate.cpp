#include "platform/origin_proxy/proxy_gate.hpp"

#include <span>

#include "net/base64.hpp"

namespace zeko::platform::origin_proxy {
namespace {

constexpr int kForbidden = 403;
constexpr int kProxyAuthenticationRequired = 407;
constexpr std::string_view kChallenge = "Basic realm=\"zeko\"";

// Equal texts, in a time that does not depend on where they differ.
bool same_secret(std::string_view a, std::string_view b) noexcept {
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

ProxyGate::ProxyGate(std::string page_host, std::string user, const std::string& password)
    : page_host_(std::move(page_host)) {
  const std::string pair = user + ":" + password;
  credentials_ = net::base64_encode(std::span(reinterpret_cast<const std::uint8_t*>(pair.data()), pair.size()));
}

// Proxy-Authorization: Basic <base64 of user ":" password> (RFC 7617), the scheme's name in any case.
bool ProxyGate::authorized(const RequestHead& head) const {
  const auto values = head.values("Proxy-Authorization");
  if (values.size() != 1) return false;
  std::string_view value = values.front();
  const std::size_t space = value.find(' ');
  if (space == std::string_view::npos || !iequals(value.substr(0, space), "Basic")) return false;
  value.remove_prefix(space);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  return same_secret(value, credentials_);
}

// The page host, on plain http's own port.
bool ProxyGate::is_page_authority(std::string_view authority) const {
  if (authority.size() > page_host_.size() && authority.substr(page_host_.size()) == ":80") {
    authority = authority.substr(0, page_host_.size());
  }
  return iequals(authority, page_host_);
}

// A proxy is sent the absolute form "http://host/path?query" (RFC 9112 3.2.2); the origin form
// "/path" with a Host field is taken as well. Whatever follows the host is handed on untouched.
std::optional<std::string> ProxyGate::page_url(const RequestHead& head) const {
  std::string_view target = head.target;
  std::string_view rest;
  if (target.front() == '/') {
    const auto hosts = head.values("Host");
    if (hosts.size() != 1 || !is_page_authority(hosts.front())) return std::nullopt;
    rest = target;
  } else {
    constexpr std::string_view scheme = "http://";
    if (target.size() < scheme.size() || !iequals(target.substr(0, scheme.size()), scheme)) return std::nullopt;
    target.remove_prefix(scheme.size());
    const std::size_t end = std::min(target.find_first_of("/?#"), target.size());
    if (!is_page_authority(target.substr(0, end))) return std::nullopt;
    rest = target.substr(end);
  }
  return "http://" + page_host_ + std::string(rest);
}

Verdict ProxyGate::judge(const RequestHead& head) const {
  if (!authorized(head)) return {kProxyAuthenticationRequired, {}, {{"Proxy-Authenticate", std::string(kChallenge)}}};
  auto url = page_url(head);
  if (!url) return {kForbidden, {}, {}};
  return {0, std::move(*url), {}};
}

}  // namespace zeko::platform::origin_proxy

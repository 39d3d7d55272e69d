/*
 * Reduces a URL to one canonical origin string, so that two origins can be compared as plain text.
 * origin_of cuts the URL from left to right into scheme, authority, host and port, and gives
 * nullopt as soon as a part is malformed. is_on_origin passes both its arguments through it, so
 * differences in letter case or a spelled-out default port do not matter.
 */
#include "acl/page_origin.hpp"

#include <algorithm>

#include "base/ascii.hpp"

namespace zeko::acl {
namespace {

bool is_scheme(std::string_view s) {
  if (s.empty() || !base::is_ascii_alpha(s.front())) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return base::is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.';
  });
}

// Tests single characters; origin_of checks afterwards where brackets and colons may stand.
bool is_host_char(char c) {
  return base::is_ascii_alphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '[' || c == ']' || c == ':';
}

std::string_view default_port(std::string_view scheme) {
  if (scheme == "http") return "80";
  if (scheme == "https") return "443";
  return {};
}

}  // namespace

std::optional<std::string> origin_of(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || !is_scheme(url.substr(0, colon))) return std::nullopt;
  const std::string scheme = base::ascii_lower(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);

  // The authority ends at the path, query or fragment; a backslash counts as a path separator,
  // as browsers treat it in http URLs.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

  std::string_view host = authority;
  std::string_view port;
  const auto port_colon = authority.rfind(':');
  const auto bracket = authority.rfind(']');
  // A colon inside brackets belongs to the address: "[::1]:8080" splits into "[::1]" and "8080",
  // while "[::1]" has no port.
  if (port_colon != std::string_view::npos && (bracket == std::string_view::npos || port_colon > bracket)) {
    host = authority.substr(0, port_colon);
    port = authority.substr(port_colon + 1);
  }
  if (host.empty() || !std::all_of(host.begin(), host.end(), is_host_char)) return std::nullopt;
  // Brackets only around a whole IPv6 host: "[::1]x" is no host.
  if (host.starts_with('[') ? host.size() < 3 || host.find(']') != host.size() - 1
                            : host.find_first_of("[]:") != std::string_view::npos)
    return std::nullopt;
  if (!std::all_of(port.begin(), port.end(), [](char c) { return base::is_ascii_digit(c); })) return std::nullopt;
  while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);

  std::string origin = scheme + "://" + base::ascii_lower(host);
  if (!port.empty() && port != default_port(scheme)) {
    origin += ':';
    origin += port;
  }
  return origin;
}

bool is_on_origin(std::string_view url, std::string_view origin) {
  const auto page = origin_of(url);
  const auto wanted = origin_of(origin);
  // Two URLs without an origin do not match each other, since both must have parsed.
  return page && wanted && *page == *wanted;
}

}  // namespace zeko::acl

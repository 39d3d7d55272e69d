#pragma once
// A cookie as the jar keeps it (RFC 6265 section 5.3), and a Set-Cookie value as section 5.2 parses it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/cookies/cookie_date.hpp"

namespace zeko::net {

enum class SameSite { Strict, Lax, None };

// HostOnly: no Domain attribute, exactly that host. Suffix: the domain and its subdomains.
// NotPresent and Empty only come from a stored file; such a cookie matches no request.
enum class DomainKind { HostOnly, Suffix, NotPresent, Empty };

struct SetCookie {
  std::string name;
  std::string value;
  std::optional<Seconds> expires;      // the last valid Expires attribute
  std::optional<std::int64_t> max_age; // the last valid Max-Age attribute, in seconds
  std::optional<std::string> domain;   // lower case, leading dot removed; never empty
  std::optional<std::string> path;     // only a value beginning with "/"
  bool secure = false;
  bool http_only = false;
  bool partitioned = false;
  std::optional<SameSite> same_site;
};

// nullopt when the value is not a cookie: no "=", an empty name, or a control character in it.
std::optional<SetCookie> parse_set_cookie(std::string_view text);

struct Cookie {
  std::string name;
  std::string value;
  DomainKind domain_kind = DomainKind::HostOnly;
  std::string domain;                  // the host or the domain, lower case, no leading dot
  std::string path;
  bool path_from_attribute = false;
  std::optional<Seconds> expiry;       // none: a session cookie
  bool secure = false;
  bool http_only = false;
  bool partitioned = false;
  std::optional<SameSite> same_site;
  std::optional<std::int64_t> max_age;     // the attributes as received, for the stored form
  std::optional<Seconds> expires_attribute;
  Seconds creation{};
  std::uint64_t sequence = 0;              // orders cookies made in the same second

  bool persistent() const { return expiry.has_value(); }
  bool expired_at(Seconds now) const { return expiry && *expiry <= now; }
};

// The cookie in Set-Cookie form, attributes in the stored file's order.
std::string raw_cookie(const Cookie& cookie);

// RFC 6265 5.1.4: the default path of a request path, and path-match.
std::string default_cookie_path(std::string_view request_path);
bool path_matches(std::string_view request_path, std::string_view cookie_path);
// RFC 6265 5.1.3.
bool domain_matches(std::string_view host, std::string_view domain);

}  // namespace zeko::net

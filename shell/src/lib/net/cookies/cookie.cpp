#include "net/cookies/cookie.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <limits>

#include "base/ascii.hpp"
#include "net/http_syntax.hpp"

namespace zeko::net {
namespace {

// Control characters other than tab make the whole value no cookie (as browsers refuse them),
// so nothing a server or a file holds can break the Cookie header of a later request.
bool has_control(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\t') || b == 0x7f;
  });
}

std::optional<std::int64_t> parse_max_age(std::string_view value) {
  if (value.empty() || !(base::is_ascii_digit(value.front()) || value.front() == '-')) return std::nullopt;
  const bool negative = value.front() == '-';
  const auto digits = negative ? value.substr(1) : value;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return base::is_ascii_digit(c); })) {
    return std::nullopt;
  }
  std::int64_t n = 0;
  for (char c : digits) {
    if (n > (std::numeric_limits<std::int64_t>::max() - 9) / 10) {
      n = std::numeric_limits<std::int64_t>::max();
      break;
    }
    n = n * 10 + (c - '0');
  }
  return negative ? -n : n;
}

bool is_ip_address(std::string_view host) {
  if (host.starts_with('[')) return true;
  const std::string copy(host);
  unsigned char buffer[16];
  return inet_pton(AF_INET, copy.c_str(), buffer) == 1 || inet_pton(AF_INET6, copy.c_str(), buffer) == 1;
}

}  // namespace

std::optional<SetCookie> parse_set_cookie(std::string_view text) {
  if (has_control(text)) return std::nullopt;
  const auto semicolon = text.find(';');
  const auto pair = text.substr(0, semicolon);
  const auto equals = pair.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  SetCookie cookie;
  cookie.name = std::string(trim_ows(pair.substr(0, equals)));
  cookie.value = std::string(trim_ows(pair.substr(equals + 1)));
  if (cookie.name.empty()) return std::nullopt;

  std::string_view rest = semicolon == std::string_view::npos ? std::string_view{} : text.substr(semicolon);
  while (!rest.empty()) {
    rest.remove_prefix(1);  // the ";"
    const auto next = rest.find(';');
    const auto av = rest.substr(0, next);
    rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next);
    const auto eq = av.find('=');
    const auto name = trim_ows(av.substr(0, eq));
    const auto value = eq == std::string_view::npos ? std::string_view{} : trim_ows(av.substr(eq + 1));

    if (base::ascii_iequals(name, "expires")) {
      if (auto date = parse_cookie_date(value)) cookie.expires = date;
    } else if (base::ascii_iequals(name, "max-age")) {
      if (auto delta = parse_max_age(value)) cookie.max_age = delta;
    } else if (base::ascii_iequals(name, "domain")) {
      if (value.empty()) continue;  // ignored, as the RFC advises
      const auto domain = value.starts_with('.') ? value.substr(1) : value;
      if (domain.empty()) continue;
      cookie.domain = base::ascii_lower(domain);
    } else if (base::ascii_iequals(name, "path")) {
      if (value.empty() || value.front() != '/') cookie.path.reset();
      else cookie.path = std::string(value);
    } else if (base::ascii_iequals(name, "secure")) {
      cookie.secure = true;
    } else if (base::ascii_iequals(name, "httponly")) {
      cookie.http_only = true;
    } else if (base::ascii_iequals(name, "samesite")) {
      if (base::ascii_iequals(value, "strict")) cookie.same_site = SameSite::Strict;
      else if (base::ascii_iequals(value, "lax")) cookie.same_site = SameSite::Lax;
      else if (base::ascii_iequals(value, "none")) cookie.same_site = SameSite::None;
    } else if (base::ascii_iequals(name, "partitioned")) {
      cookie.partitioned = true;
    }
  }
  return cookie;
}

std::string raw_cookie(const Cookie& cookie) {
  std::string out = cookie.name + "=" + cookie.value;
  if (cookie.http_only) out += "; HttpOnly";
  if (cookie.same_site) {
    out += "; SameSite=";
    out += *cookie.same_site == SameSite::Strict ? "Strict" : *cookie.same_site == SameSite::Lax ? "Lax" : "None";
  }
  if (cookie.partitioned) out += "; Partitioned; Secure";
  else if (cookie.secure || cookie.same_site == SameSite::None) out += "; Secure";
  if (cookie.path_from_attribute) out += "; Path=" + cookie.path;
  if (cookie.domain_kind == DomainKind::Suffix) out += "; Domain=" + cookie.domain;
  if (cookie.max_age) out += "; Max-Age=" + std::to_string(*cookie.max_age);
  if (cookie.expires_attribute) out += "; Expires=" + format_http_date(*cookie.expires_attribute);
  return out;
}

std::string default_cookie_path(std::string_view request_path) {
  if (request_path.empty() || request_path.front() != '/') return "/";
  const auto last = request_path.rfind('/');
  if (last == 0) return "/";
  return std::string(request_path.substr(0, last));
}

bool path_matches(std::string_view request_path, std::string_view cookie_path) {
  if (request_path == cookie_path) return true;
  if (!request_path.starts_with(cookie_path)) return false;
  return cookie_path.ends_with('/') || request_path[cookie_path.size()] == '/';
}

bool domain_matches(std::string_view host, std::string_view domain) {
  if (host == domain) return true;
  return !domain.empty() && host.size() > domain.size() && host.ends_with(domain) &&
         host[host.size() - domain.size() - 1] == '.' && !is_ip_address(host);
}

}  // namespace zeko::net

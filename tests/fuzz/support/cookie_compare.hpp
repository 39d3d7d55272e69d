#pragma once
// Cookies compared by what a save keeps: everything but the run-local creation order.

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "net/cookies/cookie.hpp"
#include "net/http_syntax.hpp"

namespace zeko::fuzz {

inline auto saved_fields(const net::Cookie& c) {
  return std::tie(c.name, c.value, c.domain_kind, c.domain, c.path, c.path_from_attribute, c.expiry, c.secure,
                  c.http_only, c.partitioned, c.same_site, c.max_age, c.expires_attribute);
}

inline bool same_saved(const net::Cookie& a, const net::Cookie& b) { return saved_fields(a) == saved_fields(b); }

// The same cookies, in any order.
inline bool same_jar(std::vector<net::Cookie> a, std::vector<net::Cookie> b) {
  if (a.size() != b.size()) return false;
  const auto less = [](const net::Cookie& x, const net::Cookie& y) {
    return std::tie(x.domain, x.path, x.name) < std::tie(y.domain, y.path, y.name);
  };
  std::sort(a.begin(), a.end(), less);
  std::sort(b.begin(), b.end(), less);
  return std::equal(a.begin(), a.end(), b.begin(), same_saved);
}

// The jar as a save and a reload should give it back. JSON holds only UTF-8, so a cookie with
// other bytes lives for the run and is not written; and the file form writes "; Secure" for a
// partitioned cookie and for SameSite=None, so such a cookie kept without the flag comes back
// with it.
inline std::vector<net::Cookie> as_written(std::vector<net::Cookie> cookies) {
  std::erase_if(cookies, [](const net::Cookie& c) {
    return !net::is_valid_utf8(net::raw_cookie(c)) || !net::is_valid_utf8(c.path) || !net::is_valid_utf8(c.domain);
  });
  for (auto& c : cookies) c.secure = c.secure || c.partitioned || c.same_site == net::SameSite::None;
  return cookies;
}

}  // namespace zeko::fuzz

#include "net/cookies/cookie_jar.hpp"

#include <algorithm>

#include "net/cookies/public_suffix.hpp"

namespace zeko::net {
namespace {

bool same_identity(const Cookie& a, const Cookie& b) {
  return a.name == b.name && a.domain == b.domain && a.path == b.path;
}

bool matches_host(const Cookie& cookie, const std::string& host) {
  switch (cookie.domain_kind) {
    case DomainKind::HostOnly: return host == cookie.domain;
    case DomainKind::Suffix: return domain_matches(host, cookie.domain);
    case DomainKind::NotPresent:
    case DomainKind::Empty: return false;
  }
  return false;
}

}  // namespace

Seconds system_clock_now() { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }

CookieJar::CookieJar(Clock clock) : clock_(clock ? std::move(clock) : Clock(system_clock_now)) {}

void CookieJar::store(const Url& url, const std::vector<std::string>& set_cookie_values) {
  const Seconds now = clock_();
  std::lock_guard lock(mutex_);
  for (const auto& text : set_cookie_values) {
    auto parsed = parse_set_cookie(text);
    if (!parsed) continue;

    Cookie cookie;
    cookie.name = std::move(parsed->name);
    cookie.value = std::move(parsed->value);
    cookie.creation = now;
    // Max-Age wins over Expires (5.3 step 3).
    if (parsed->max_age) {
      cookie.expiry = *parsed->max_age <= 0 ? earliest_time() : add_clamped(now, *parsed->max_age);
    } else if (parsed->expires) {
      cookie.expiry = std::clamp(*parsed->expires, earliest_time(), latest_time());
    }
    cookie.max_age = parsed->max_age;
    cookie.expires_attribute = parsed->expires;

    // 5.3 steps 4-6: a public suffix is accepted only as the request's own host, and then as
    // host-only; any other Domain must domain-match the host.
    if (parsed->domain && is_public_suffix(*parsed->domain)) {
      if (*parsed->domain != url.host) continue;
      parsed->domain.reset();
    }
    if (parsed->domain) {
      if (!domain_matches(url.host, *parsed->domain)) continue;
      cookie.domain_kind = DomainKind::Suffix;
      cookie.domain = std::move(*parsed->domain);
    } else {
      cookie.domain_kind = DomainKind::HostOnly;
      cookie.domain = url.host;
    }
    cookie.path_from_attribute = parsed->path.has_value();
    cookie.path = parsed->path ? std::move(*parsed->path) : default_cookie_path(url.path);
    cookie.secure = parsed->secure;
    cookie.http_only = parsed->http_only;
    cookie.partitioned = parsed->partitioned;
    cookie.same_site = parsed->same_site;
    insert_locked(std::move(cookie), now);
  }
}

void CookieJar::insert_locked(Cookie cookie, Seconds now) {
  const auto old = std::find_if(cookies_.begin(), cookies_.end(),
                                [&cookie](const Cookie& c) { return same_identity(c, cookie); });
  if (old != cookies_.end()) {
    // 5.3 step 11: the replacement keeps the creation time of the cookie it replaces.
    cookie.creation = old->creation;
    cookie.sequence = old->sequence;
    cookies_.erase(old);
  } else {
    cookie.sequence = next_sequence_++;
  }
  // An already expired cookie only removes the one it replaces.
  if (!cookie.expired_at(now)) cookies_.push_back(std::move(cookie));
}

std::string CookieJar::cookie_header(const Url& url) {
  const Seconds now = clock_();
  const bool secure_channel = url.scheme == "https";
  std::lock_guard lock(mutex_);
  std::erase_if(cookies_, [now](const Cookie& c) { return c.expired_at(now); });

  std::vector<const Cookie*> matching;
  for (const auto& cookie : cookies_) {
    if (!matches_host(cookie, url.host)) continue;
    if (!path_matches(url.path, cookie.path)) continue;
    if (cookie.secure && !secure_channel) continue;
    matching.push_back(&cookie);
  }
  std::sort(matching.begin(), matching.end(), [](const Cookie* a, const Cookie* b) {
    if (a->path.size() != b->path.size()) return a->path.size() > b->path.size();
    if (a->creation != b->creation) return a->creation < b->creation;
    return a->sequence < b->sequence;
  });

  std::string header;
  for (const Cookie* cookie : matching) {
    if (!header.empty()) header += "; ";
    header += cookie->name + "=" + cookie->value;
  }
  return header;
}

std::vector<Cookie> CookieJar::persistent_cookies() {
  const Seconds now = clock_();
  std::lock_guard lock(mutex_);
  std::vector<Cookie> copy;
  for (const auto& cookie : cookies_) {
    if (cookie.persistent() && !cookie.expired_at(now)) copy.push_back(cookie);
  }
  return copy;
}

void CookieJar::replace(std::vector<Cookie> cookies) {
  const Seconds now = clock_();
  std::lock_guard lock(mutex_);
  cookies_.clear();
  for (auto& cookie : cookies) insert_locked(std::move(cookie), now);
}

}  // namespace zeko::net

#pragma once
// The one cookie jar of the bridge fetch (RFC 6265), shared by every request of the run.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "net/cookies/cookie.hpp"
#include "net/url.hpp"

namespace zeko::net {

using Clock = std::function<Seconds()>;
Seconds system_clock_now();

class CookieJar {
 public:
  explicit CookieJar(Clock clock = system_clock_now);

  // Stores what one response's Set-Cookie values set for its URL; values that are no cookie are ignored.
  void store(const Url& url, const std::vector<std::string>& set_cookie_values);
  // The Cookie header for a request to url: "name=value" pairs joined by "; ", longer paths
  // first, then older cookies first; empty when no cookie matches.
  std::string cookie_header(const Url& url);
  // A copy of the unexpired persistent cookies, for saving.
  std::vector<Cookie> persistent_cookies();
  // Replaces the contents with loaded cookies (later ones win over equal domain, path and name).
  void replace(std::vector<Cookie> cookies);
  Seconds now() const { return clock_(); }

 private:
  void insert_locked(Cookie cookie, Seconds now);

  Clock clock_;
  std::mutex mutex_;
  std::vector<Cookie> cookies_;
  std::uint64_t next_sequence_ = 0;
};

}  // namespace zeko::net

#pragma once
// The HTTP fetch facility "http": the bridge fetch with its persistent cookie jar, over the HTTP
// client of net/. The caller may choose its dependencies (tests inject a trust list, an
// environment and a clock); the desktop's proxy settings come from the facility's host.

#include <string>
#include <string_view>

#include "facilities/facility.hpp"
#include "net/cookies/cookie_jar.hpp"
#include "net/transport/proxy.hpp"

namespace zeko::facilities {

inline constexpr std::string_view kCookieFileName = ".cookies";

struct HttpFacilityOptions {
  std::string trust_pem;  // PEM certificates; empty: the compiled-in public roots
  net::EnvLookup env = net::process_env;
  net::Clock clock = net::system_clock_now;
};

FacilityPtr make_http_facility(HttpFacilityOptions options = {});

// "zeko-http/" and the facility's version.
std::string default_user_agent();

}  // namespace zeko::facilities

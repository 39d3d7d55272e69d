#pragma once
// The http facility with its dependencies chosen by the caller (tests inject a trust list, an
// environment and a clock; the desktop's proxy settings come from the facility's host).

#include <string>
#include <string_view>

#include "facilities/facility.hpp"
#include "net/cookie_jar.hpp"
#include "net/proxy.hpp"

namespace zeko::net {

inline constexpr std::string_view kCookieFileName = ".cookies";

struct HttpFacilityOptions {
  std::string trust_pem;  // PEM certificates; empty: the compiled-in public roots
  EnvLookup env = process_env;
  Clock clock = system_clock_now;
};

FacilityPtr make_http_facility(HttpFacilityOptions options);

// "zeko-http/" and the facility's version.
std::string default_user_agent();

}  // namespace zeko::net

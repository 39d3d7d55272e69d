// The cookie-file loader on any file text, followed by a save and a reload that must give the
// same jar.

#include <chrono>

#include "cookie_compare.hpp"
#include "fuzz_target.hpp"
#include "net/cookies/cookie_file.hpp"
#include "net/cookies/cookie_jar.hpp"

namespace {

using namespace zeko;
using namespace std::chrono;

const net::Seconds kNow = sys_days{year{2025} / March / 1} + hours{12};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto first = net::parse_cookie_file(fuzz::as_text(data, size), kNow);
  if (!first) return 0;
  for (const auto& cookie : *first) ZEKO_FUZZ_CHECK(!cookie.expired_at(kNow));

  net::CookieJar jar([] { return kNow; });
  jar.replace(*first);
  const std::string saved = net::serialize_cookie_file(jar.persistent_cookies());
  const auto second = net::parse_cookie_file(saved, kNow);
  ZEKO_FUZZ_CHECK(second.has_value());
  net::CookieJar reloaded([] { return kNow; });
  reloaded.replace(*second);
  ZEKO_FUZZ_CHECK(fuzz::same_jar(fuzz::as_written(jar.persistent_cookies()), reloaded.persistent_cookies()));

  // From the first save on, a save and a reload change nothing.
  const std::string saved_again = net::serialize_cookie_file(reloaded.persistent_cookies());
  const auto third = net::parse_cookie_file(saved_again, kNow);
  ZEKO_FUZZ_CHECK(third.has_value());
  ZEKO_FUZZ_CHECK(fuzz::same_jar(*second, *third));
  ZEKO_FUZZ_CHECK(saved_again == saved);
  return 0;
}

// Set-Cookie values and the cookie-date algorithm, on any text, through the jar and its file.
// Input fields: the response URL, then Set-Cookie values.

#include <chrono>
#include <string>
#include <vector>

#include "cookie_compare.hpp"
#include "fuzz_target.hpp"
#include "net/cookies/cookie.hpp"
#include "net/cookies/cookie_date.hpp"
#include "net/cookies/cookie_file.hpp"
#include "net/cookies/cookie_jar.hpp"
#include "net/url.hpp"

namespace {

using namespace zeko;
using namespace std::chrono;

const net::Seconds kNow = sys_days{year{2025} / March / 1} + hours{12};

bool has_control(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\t') || b == 0x7F) return true;
  }
  return false;
}

void check_date(std::string_view text) {
  const auto date = net::parse_cookie_date(text);
  if (!date) return;
  ZEKO_FUZZ_CHECK(*date >= net::earliest_time() && *date <= net::latest_time());
  // Both written forms read back as the same instant.
  ZEKO_FUZZ_CHECK(net::parse_cookie_date(net::format_http_date(*date)) == date);
  ZEKO_FUZZ_CHECK(net::parse_utc_timestamp(net::format_utc_timestamp(*date)) == date);
}

void check_parsed(const net::SetCookie& c) {
  ZEKO_FUZZ_CHECK(!c.name.empty());
  ZEKO_FUZZ_CHECK(c.name.find_first_of(";=") == std::string::npos);
  ZEKO_FUZZ_CHECK(c.value.find(';') == std::string::npos);
  ZEKO_FUZZ_CHECK(!has_control(c.name) && !has_control(c.value));
  // One leading dot goes (RFC 6265 5.2.3); "..a" keeps the second.
  if (c.domain) ZEKO_FUZZ_CHECK(!c.domain->empty() && c.domain->find(';') == std::string::npos);
  if (c.path) ZEKO_FUZZ_CHECK(c.path->starts_with('/') && c.path->find(';') == std::string::npos);
  if (c.expires) ZEKO_FUZZ_CHECK(*c.expires >= net::earliest_time() && *c.expires <= net::latest_time());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fields = fuzz::split_fields(fuzz::as_text(data, size));
  if (fields.empty()) return 0;
  std::vector<std::string> values;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    values.emplace_back(fields[i]);
    check_date(fields[i]);
    if (const auto parsed = net::parse_set_cookie(fields[i])) check_parsed(*parsed);
  }

  const auto url = net::Url::parse(fields[0]);
  if (!url) return 0;
  net::CookieJar jar([] { return kNow; });
  jar.store(*url, values);
  const std::string header = jar.cookie_header(*url);
  ZEKO_FUZZ_CHECK(!has_control(header));

  // What the jar saves, it loads again unchanged (but for the flag the file form adds); what it
  // saves from that is the same text.
  const std::string saved = net::serialize_cookie_file(jar.persistent_cookies());
  const auto loaded = net::parse_cookie_file(saved, kNow);
  ZEKO_FUZZ_CHECK(loaded.has_value());
  net::CookieJar reloaded([] { return kNow; });
  reloaded.replace(*loaded);
  ZEKO_FUZZ_CHECK(fuzz::same_jar(fuzz::as_written(jar.persistent_cookies()), reloaded.persistent_cookies()));
  ZEKO_FUZZ_CHECK(net::serialize_cookie_file(reloaded.persistent_cookies()) == saved);

  return 0;
}

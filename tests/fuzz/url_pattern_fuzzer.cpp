// The URL patterns of the fetch scope and the URL parser under them, on any pattern and URL.
// Input fields: a pattern, a URL, a component text.

#include <string>
#include <vector>

#include "facilities/http/url_pattern_scope.hpp"
#include "fuzz_target.hpp"
#include "net/url.hpp"
#include "net/url_pattern.hpp"

namespace {

using namespace zeko;
using zeko::fuzz::field;

// "*" as any run of characters, by dynamic programming: the reference for a component's matcher.
bool reference_glob(std::string_view pattern, std::string_view text) {
  std::vector<bool> row(text.size() + 1, false);
  row[0] = true;
  for (const char p : pattern) {
    std::vector<bool> next(text.size() + 1, false);
    if (p == '*') {
      bool any = false;
      for (std::size_t t = 0; t <= text.size(); ++t) next[t] = any = any || row[t];
    } else {
      for (std::size_t t = 1; t <= text.size(); ++t) next[t] = row[t - 1] && text[t - 1] == p;
    }
    row = std::move(next);
  }
  return row[text.size()];
}

const facilities::UrlPatternScope& fetch_scope() {
  static const facilities::UrlPatternScope scope(
      {CommandScope{{Json{{"url", "http://**"}}, Json{{"url", "https://**"}}}, {}}}, std::nullopt);
  return scope;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fields = fuzz::split_fields(fuzz::as_text(data, size));
  const std::string_view pattern_text = field(fields, 0);
  const std::string_view url_text = field(fields, 1);

  const auto url = net::Url::parse(url_text);
  if (url) {
    // The serialized form is stable and means the same URL.
    const auto again = net::Url::parse(url->href);
    ZEKO_FUZZ_CHECK(again && again->href == url->href && again->host == url->host && again->path == url->path);
    ZEKO_FUZZ_CHECK(url->scheme == "http" || url->scheme == "https");
    ZEKO_FUZZ_CHECK(url->path.starts_with('/'));
    // `fetch_scope` lets every http and https URL through.
    ZEKO_FUZZ_CHECK(fetch_scope().allows(*url));
    (void)url->resolve(field(fields, 2));
  }

  if (const auto pattern = net::UrlPattern::parse(pattern_text); pattern && url) (void)pattern->matches(*url);

  // One component: literal runs between wildcards, against the plain definition.
  const std::string_view component_pattern = pattern_text.substr(0, 64);
  const std::string_view text = field(fields, 2).substr(0, 256);
  net::UrlPattern::Component component;
  std::size_t start = 0;
  while (true) {
    const std::size_t star = component_pattern.find('*', start);
    component.segments.emplace_back(component_pattern.substr(start, star - start));
    if (star == std::string_view::npos) break;
    start = star + 1;
  }
  ZEKO_FUZZ_CHECK(component.matches(text) == reference_glob(component_pattern, text));
  return 0;
}

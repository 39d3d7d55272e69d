// The fetch command's checks of method, header names and values, and URL, on any texts.
// Input fields: method, URL, then header names and values in turn.

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <variant>

#include "base/ascii.hpp"
#include "facilities/http/fetch_command.hpp"
#include "facilities/http/url_pattern_scope.hpp"
#include "fuzz_target.hpp"
#include "net/http_syntax.hpp"

namespace {

using namespace zeko;
using zeko::fuzz::field;

// Entries are in lower case because the lookup below is an exact match, made on names already
// checked to be lower case.
constexpr std::array kDropped = {"accept-charset", "accept-encoding", "access-control-request-headers",
                                 "access-control-request-method", "connection", "content-length", "cookie",
                                 "date", "dnt", "expect", "host", "origin", "referer", "set-cookie", "te",
                                 "trailer", "transfer-encoding", "upgrade", "via"};

// Judges one byte, so the caller has to rule out the empty token itself.
bool is_tchar(char c) {
  return base::is_ascii_alphanumeric(c) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// The cast matters where char is signed: 0x80 would be negative there and count as below 0x20,
// while here bytes from 0x80 up pass. Tab passes too, and so does an empty value.
bool valid_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\t') || b == 0x7F;
  });
}

// Texts in the first list must match whole; those in the second carry a variable tail, so only
// their start is compared. A refusal with new wording fails the fuzz check until it is listed
// here.
bool known_refusal(const std::string& text) {
  for (const char* exact : {"invalid HTTP method", "invalid HTTP header name", "failed to parse header value",
                            "failed to process data url", "failed to decode data url into bytes",
                            "dangerous settings used but are not enabled"})
    if (text == exact) return true;
  for (const char* prefix : {"scheme ", "invalid URL: ", "invalid arguments for command fetch: key clientConfig: "})
    if (text.starts_with(prefix)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto scope = std::make_shared<const facilities::UrlPatternScope>(
      std::vector<CommandScope>{{{Json{{"url", "http://**"}}, Json{{"url", "https://**"}}}, {}}}, std::nullopt);

  const auto fields = fuzz::split_fields(fuzz::as_text(data, size));
  for (const std::string_view f : fields) {
    // std::all_of is true for an empty range, so the emptiness test is what makes "" a non-token
    // in the reference.
    ZEKO_FUZZ_CHECK(net::is_token(f) == (!f.empty() && std::all_of(f.begin(), f.end(), is_tchar)));
    ZEKO_FUZZ_CHECK(net::is_valid_header_value(f) == valid_value(f));
    // What the page sends arrives as JSON text: valid UTF-8 only.
    if (!net::is_valid_utf8(f)) return 0;
  }

  Json headers = Json::array();
  // Fields 0 and 1 are the method and URL, so pairs start at 2. A name without a value is left
  // out: with five fields, only the pair 2 and 3 is sent.
  for (std::size_t i = 2; i + 1 < fields.size(); i += 2) headers.push_back({fields[i], fields[i + 1]});
  const Json args = {{"clientConfig",
                      {{"method", field(fields, 0)}, {"url", field(fields, 1)}, {"headers", headers}, {"data", nullptr}}}};
  const PageInfo page{"main", "main", "http://zeko.localhost/"};
  const facilities::FetchPlan plan = facilities::plan_fetch(args, page, scope);

  if (const auto* refusal = std::get_if<facilities::FetchRefusal>(&plan)) {
    ZEKO_FUZZ_CHECK(known_refusal(refusal->text));
    return 0;
  }
  // A plan that is neither a refusal nor a ClientRequest ends the run with no further check.
  if (const auto* request = std::get_if<net::ClientRequest>(&plan)) {
    ZEKO_FUZZ_CHECK(net::is_token(request->method));
    ZEKO_FUZZ_CHECK(request->url.scheme == "http" || request->url.scheme == "https");
    for (const auto& [name, value] : request->headers) {
      // The lower-case check comes first because the two lookups after it compare exactly:
      // "Cookie" would slip past kDropped.
      ZEKO_FUZZ_CHECK(net::is_token(name) && name == base::ascii_lower(name));
      ZEKO_FUZZ_CHECK(std::find(kDropped.begin(), kDropped.end(), name) == kDropped.end());
      ZEKO_FUZZ_CHECK(!name.starts_with("proxy-") && !name.starts_with("sec-"));
      ZEKO_FUZZ_CHECK(valid_value(value));
    }
  }
  return 0;
}

/*
 * Decides what becomes of a page's fetch call without sending anything: the result is a refusal
 * text, a finished answer for a data URL, or a request ready for the client. The JSON arguments
 * are first checked for shape and copied into a RawConfig; a BadArgs thrown on the way becomes a
 * refusal in plan_fetch. Method, headers, scheme, scope and the danger setting are then tested in
 * that order, which settles the refusal a call with several faults gets. Data URLs are answered
 * before the scope test, which therefore applies to http and https only.
 */
#include "facilities/http/fetch_command.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "base/ascii.hpp"
#include "base/base64.hpp"
#include "net/http_syntax.hpp"

namespace zeko::facilities {
namespace {

using net::ClientOptions;
using net::ClientRequest;
using net::DataUrl;
using net::DataUrlError;
using net::HeaderList;
using net::is_token;
using net::is_valid_header_value;
using net::process_data_url;
using net::ProxyEndpoint;
using net::ProxyOption;
using net::Url;
using net::url_scheme;

constexpr std::string_view kCommand = "fetch";

// Names the page may not set: the client or the jar owns them.
constexpr std::array<std::string_view, 19> kDroppedHeaders{
    "accept-charset", "accept-encoding", "access-control-request-headers", "access-control-request-method",
    "connection", "content-length", "cookie", "date", "dnt", "expect", "host", "origin", "referer",
    "set-cookie", "te", "trailer", "transfer-encoding", "upgrade", "via"};

// Expects a lower-case name, since the comparison is exact: "Cookie" would not match. The prefixes
// cover whole families, such as proxy-authorization and sec-fetch-mode.
bool is_dropped(std::string_view name) {
  return name.starts_with("proxy-") || name.starts_with("sec-") ||
         std::find(kDroppedHeaders.begin(), kDroppedHeaders.end(), name) != kDroppedHeaders.end();
}

// Carries the refusal text from the parsing helpers up to plan_fetch. It does not derive from
// std::exception, so a handler for that type would not catch it.
struct BadArgs {
  std::string text;
};

BadArgs bad(std::string_view detail) { return {invalid_arguments_text(kCommand, "clientConfig", detail)}; }

// Absent and null are the same to callers, so a page may send null for an optional setting. The
// pointer refers into the object and must not outlive it.
const Json* member(const Json& object, std::string_view name) {
  const auto it = object.find(name);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::optional<std::string> optional_text(const Json& object, std::string_view name) {
  const Json* value = member(object, name);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) throw bad(std::string(name) + " must be a string");
  return value->get<std::string>();
}

ProxyEndpoint parse_endpoint(const Json& value) {
  if (value.is_string()) return {value.get<std::string>(), std::nullopt, std::nullopt, {}};
  if (!value.is_object()) throw bad("a proxy must be a URL or an object");
  ProxyEndpoint endpoint;
  auto url = optional_text(value, "url");
  if (!url) throw bad("a proxy object needs a url");
  endpoint.url = std::move(*url);
  // Once basicAuth is present, a missing username or password becomes an empty text, which stays
  // distinct from having no credentials at all.
  if (const Json* auth = member(value, "basicAuth")) {
    if (!auth->is_object()) throw bad("basicAuth must be an object");
    endpoint.username = optional_text(*auth, "username").value_or("");
    endpoint.password = optional_text(*auth, "password").value_or("");
  }
  endpoint.no_proxy = optional_text(value, "noProxy").value_or("");
  return endpoint;
}

ProxyOption parse_proxy(const Json& value) {
  if (!value.is_object()) throw bad("proxy must be an object");
  ProxyOption option;
  if (const Json* all = member(value, "all")) option.all = parse_endpoint(*all);
  if (const Json* http = member(value, "http")) option.http = parse_endpoint(*http);
  if (const Json* https = member(value, "https")) option.https = parse_endpoint(*https);
  return option;
}

// Takes base64 text or a list of numbers: "AQI=" and [1, 2] both give the bytes 1 and 2.
std::optional<std::vector<std::uint8_t>> parse_data(const Json& config) {
  const Json* data = member(config, "data");
  if (data == nullptr) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  if (data->is_string()) {
    auto decoded = base::base64_decode_forgiving(data->get_ref<const std::string&>());
    if (!decoded) throw bad("data is not base64");
    bytes = std::move(*decoded);
  } else if (data->is_array()) {
    bytes.reserve(data->size());
    for (const auto& b : *data) {
      // Negative numbers and fractions already give nullopt here, so only the upper bound is left
      // to test before the cast.
      const auto value = json_count(b);
      if (!value || *value > 255) throw bad("data holds a value that is not a byte");
      bytes.push_back(static_cast<std::uint8_t>(*value));
    }
  } else {
    throw bad("data must be base64 text or null");
  }
  // Zero bytes count as no data, so a request never gets a body that is present but empty.
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

// The call's settings after the shape checks; the method, URL and headers are still unvalidated
// texts, which plan_fetch tests.
struct RawConfig {
  std::string method;
  std::string url;
  HeaderList headers;
  std::optional<std::vector<std::uint8_t>> data;
  ClientOptions options;
  bool danger = false;
};

RawConfig parse_config(const Json& args) {
  if (!args.is_object()) throw bad("expected an object");
  const Json* config = member(args, "clientConfig");
  if (config == nullptr || !config->is_object()) throw bad("missing or not an object");
  RawConfig raw;
  auto method = optional_text(*config, "method");
  auto url = optional_text(*config, "url");
  if (!method) throw bad("missing method");
  if (!url) throw bad("missing url");
  raw.method = std::move(*method);
  raw.url = std::move(*url);
  if (const Json* headers = member(*config, "headers")) {
    if (!headers->is_array()) throw bad("headers must be a list of pairs");
    for (const auto& pair : *headers) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
        throw bad("headers must be a list of [name, value] texts");
      }
      raw.headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    }
  }
  raw.data = parse_data(*config);
  if (const Json* max = member(*config, "maxRedirections")) {
    const auto count = json_count(*max);
    if (!count) throw bad("maxRedirections must be a whole number");
    // Larger counts are capped, not wrapped: 4294967296 becomes 4294967295, where a plain cast
    // would give 0.
    raw.options.max_redirections =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(*count, std::numeric_limits<std::uint32_t>::max()));
  }
  if (const Json* timeout = member(*config, "connectTimeout")) {
    if (!timeout->is_number() || timeout->get<double>() < 0 || !std::isfinite(timeout->get<double>())) {
      throw bad("connectTimeout must be a number of milliseconds");
    }
    // Rounded up and held to 1..2147483647: 0 and 0.2 both give 1 ms, 2500.4 gives 2501. Clamping
    // comes before the cast because converting an out-of-range double to an integer is undefined.
    const double ms = std::ceil(timeout->get<double>());
    raw.options.connect_timeout_ms = static_cast<std::int64_t>(std::clamp(ms, 1.0, 2147483647.0));
  }
  if (const Json* proxy = member(*config, "proxy")) raw.options.proxy = parse_proxy(*proxy);
  // Presence alone counts: false or an empty object sets the flag too, and plan_fetch then refuses
  // the call.
  raw.danger = member(*config, "danger") != nullptr;
  return raw;
}

// A page with no URL, or one that does not parse, gives nullopt; the request then goes on without
// an origin instead of being refused.
std::optional<std::string> page_origin(const PageInfo& page) {
  if (page.url.empty()) return std::nullopt;
  const auto url = Url::parse(page.url);
  if (!url) return std::nullopt;
  return url->origin();
}

}  // namespace

// A JSON integer may be held as signed or unsigned depending on how it was made, so both forms are
// accepted: 3 passes, while -1, 3.0 and "3" give nullopt.
std::optional<std::uint64_t> json_count(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(value.get<std::int64_t>());
  return std::nullopt;
}

FetchPlan plan_fetch(const Json& args, const PageInfo& page, std::shared_ptr<const net::UrlScope> scope) {
  RawConfig raw;
  try {
    raw = parse_config(args);
  } catch (const BadArgs& e) {
    return FetchRefusal{e.text};
  }

  if (!is_token(raw.method)) return FetchRefusal{"invalid HTTP method"};

  HeaderList headers;
  for (auto& [name, value] : raw.headers) {
    // Lowered before the tests because is_dropped needs lower case; the lowered name is also the
    // one the request carries.
    std::string lower = base::ascii_lower(name);
    if (!is_token(lower)) return FetchRefusal{"invalid HTTP header name"};
    // Dropped without a refusal, and before the value is looked at, so a malformed cookie value
    // does not fail the call.
    if (is_dropped(lower)) continue;
    if (!is_valid_header_value(value)) return FetchRefusal{"failed to parse header value"};
    headers.emplace_back(std::move(lower), std::move(value));
  }

  // Only the scheme is read at this point, because a data URL is processed from its raw text and
  // never reaches Url::parse.
  const auto scheme = url_scheme(raw.url);
  if (!scheme) return FetchRefusal{"invalid URL: " + raw.url};
  if (*scheme == "data") {
    auto processed = process_data_url(raw.url);
    if (const auto* error = std::get_if<DataUrlError>(&processed)) {
      return FetchRefusal{*error == DataUrlError::NotADataUrl ? "failed to process data url"
                                                              : "failed to decode data url into bytes"};
    }
    return DataAnswer{raw.url, std::move(std::get<DataUrl>(processed))};
  }
  if (*scheme != "http" && *scheme != "https") return FetchRefusal{"scheme " + *scheme + " not supported"};
  auto url = Url::parse(raw.url);
  if (!url) return FetchRefusal{"invalid URL: " + raw.url};

  // A null scope refuses everything. The test runs on the parsed URL, the same object that is then
  // moved into the request, so what was tested is what is requested.
  if (!scope || !scope->allows(*url)) return FetchRefusal{"url not allowed on the configured scope: " + url->href};
  if (raw.danger) return FetchRefusal{"dangerous settings used but are not enabled"};

  ClientRequest request;
  request.method = std::move(raw.method);
  request.url = std::move(*url);
  request.headers = std::move(headers);
  request.body = std::move(raw.data);
  request.options = std::move(raw.options);
  request.origin = page_origin(page);
  // Shared ownership keeps the scope alive for as long as the request holds it, beyond the end of
  // this call.
  request.scope = std::move(scope);
  return request;
}

}  // namespace zeko::facilities

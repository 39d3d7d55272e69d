/*
 * Turns text into http or https URLs with libcurl's URL API and compares their origins. Parsing
 * and resolving share one path: the text is set on a handle, the components are read back in
 * normal form, and the resulting href is parsed once more. A failure at any of these steps gives
 * nullopt.
 */
#include "net/url.hpp"

#include <algorithm>

#include "base/ascii.hpp"
#include "net/curl_handles.hpp"

namespace zeko::net {
namespace {

std::string part(CURLU* handle, CURLUPart which) {
  char* raw = nullptr;
  // An absent component is an error code to libcurl, so absent and unreadable parts both come back
  // empty.
  if (curl_url_get(handle, which, &raw, 0) != CURLUE_OK || raw == nullptr) return {};
  CurlText owned(raw);
  return std::string(owned.get());
}

bool is_default_port(std::string_view scheme, std::string_view port) {
  return (scheme == "http" && port == "80") || (scheme == "https" && port == "443");
}

std::optional<Url> from_handle(CURLU* handle) {
  Url url;
  url.scheme = base::ascii_lower(part(handle, CURLUPART_SCHEME));
  if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
  url.host = base::ascii_lower(part(handle, CURLUPART_HOST));
  if (url.host.empty()) return std::nullopt;
  url.username = part(handle, CURLUPART_USER);
  url.password = part(handle, CURLUPART_PASSWORD);
  url.port = part(handle, CURLUPART_PORT);
  if (is_default_port(url.scheme, url.port)) {
    url.port.clear();
    curl_url_set(handle, CURLUPART_PORT, nullptr, 0);
  }
  url.path = part(handle, CURLUPART_PATH);
  if (url.path.empty()) url.path.push_back('/');
  url.query = part(handle, CURLUPART_QUERY);
  url.fragment = part(handle, CURLUPART_FRAGMENT);
  url.href = part(handle, CURLUPART_URL);
  if (url.href.empty()) return std::nullopt;
  return url;
}

// An empty handle needs an absolute URL; one that already holds a URL takes the text as a
// reference relative to it, which is what resolve() relies on. Schemes unknown to libcurl pass the
// set call and are refused in from_handle().
std::optional<Url> parse_into(CURLU* handle, std::string_view text) {
  const std::string copy(text);
  if (curl_url_set(handle, CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  return from_handle(handle);
}

// libcurl decodes a percent-encoded host after its check for a numeric IPv4 host, so
// "http://233%3333/" gives the host "233333", which read again is 0.3.143.117: read the result
// once more, so that a URL's href always reads back as the same URL.
std::optional<Url> settled(std::optional<Url> url) {
  if (!url) return url;
  CurlUrl handle(curl_url());
  if (!handle) return std::nullopt;
  return parse_into(handle.get(), url->href);
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  CurlUrl handle(curl_url());
  if (!handle) return std::nullopt;
  return settled(parse_into(handle.get(), text));
}

std::optional<Url> Url::resolve(std::string_view reference) const {
  CurlUrl handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, href.c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  return settled(parse_into(handle.get(), reference));
}

std::string Url::origin() const {
  std::string text;
  // The 4 covers "://" and the ":" before a port.
  text.reserve(scheme.size() + host.size() + port.size() + 4);
  text.append(scheme).append("://").append(host);
  if (!port.empty()) text.append(":").append(port);
  return text;
}

bool Url::same_origin(const Url& other) const {
  return scheme == other.scheme && host == other.host && port == other.port;
}

std::optional<std::string> url_scheme(std::string_view text) {
  // RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
  const auto colon = text.find(':');
  // Refusing a leading colon also keeps front() below from reading an empty view.
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const auto scheme = text.substr(0, colon);
  if (!base::is_ascii_alpha(scheme.front())) return std::nullopt;
  // Syntax alone decides: "localhost:80" gives "localhost", while "a/b:c" gives nullopt because of
  // the slash.
  const bool valid = std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return base::is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.';
  });
  if (!valid) return std::nullopt;
  return base::ascii_lower(scheme);
}

}  // namespace zeko::net

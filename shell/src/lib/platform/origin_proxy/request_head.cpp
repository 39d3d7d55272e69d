#include "platform/origin_proxy/request_head.hpp"

#include <algorithm>

namespace zeko::platform::origin_proxy {
namespace {

constexpr int kBadRequest = 400;
constexpr int kVersionNotSupported = 505;

char lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// tchar (RFC 9110 5.6.2).
bool is_tchar(char c) noexcept {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view s) noexcept { return !s.empty() && std::all_of(s.begin(), s.end(), is_tchar); }

bool is_ows(char c) noexcept { return c == ' ' || c == '\t'; }

// field-vchar, SP and HTAB (RFC 9110 5.5): every byte but the controls; obs-text is allowed.
bool is_field_byte(char c) noexcept {
  const auto u = static_cast<unsigned char>(c);
  return u == '\t' || (u >= 0x20 && u != 0x7f);
}

// The request target: any visible byte, obs-text included (the webview sends UTF-8 as %XX, but
// what it sends is the serving steps' to read, not ours).
bool is_target(std::string_view s) noexcept {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u != 0x7f;
  });
}

std::string_view trim_ows(std::string_view s) noexcept {
  while (!s.empty() && is_ows(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ows(s.back())) s.remove_suffix(1);
  return s;
}

// HTTP-version = "HTTP/" DIGIT "." DIGIT; a later 1.x is read as 1.1 (RFC 9110 6.2).
std::optional<int> minor_version_of(std::string_view v, int& status) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (v.size() != 8 || !v.starts_with("HTTP/") || !digit(v[5]) || v[6] != '.' || !digit(v[7])) {
    status = kBadRequest;
    return std::nullopt;
  }
  if (v[5] != '1') {
    status = kVersionNotSupported;
    return std::nullopt;
  }
  return v[7] == '0' ? 0 : 1;
}

}  // namespace

bool iequals(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lower(x) == lower(y);
         });
}

std::vector<std::string_view> RequestHead::values(std::string_view name) const {
  std::vector<std::string_view> out;
  for (const auto& [field, value] : fields) {
    if (iequals(field, name)) out.emplace_back(value);
  }
  return out;
}

bool RequestHead::has_token(std::string_view name, std::string_view token) const {
  for (std::string_view list : values(name)) {
    while (!list.empty()) {
      const std::size_t comma = list.find(',');
      if (iequals(trim_ows(list.substr(0, comma)), token)) return true;
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  }
  return false;
}

HeadParse parse_request_head(std::string_view text) {
  HeadParse result;
  result.status = kBadRequest;
  RequestHead head;

  // request-line = method SP request-target SP HTTP-version CRLF (RFC 9112 3), single spaces.
  std::size_t end = text.find("\r\n");
  if (end == std::string_view::npos) return result;
  const std::string_view line = text.substr(0, end);
  const std::size_t first = line.find(' ');
  const std::size_t last = line.rfind(' ');
  if (first == std::string_view::npos || first == last) return result;
  const std::string_view method = line.substr(0, first);
  const std::string_view target = line.substr(first + 1, last - first - 1);
  if (!is_token(method) || !is_target(target)) return result;
  const auto minor = minor_version_of(line.substr(last + 1), result.status);
  if (!minor) return result;
  head.method = method;
  head.target = target;
  head.minor_version = *minor;

  // field-line = field-name ":" OWS field-value OWS (RFC 9112 5). No white space before the
  // colon and no folded lines (5.1 and 5.2: a server rejects both).
  text.remove_prefix(end + 2);
  while (!text.empty()) {
    end = text.find("\r\n");
    if (end == std::string_view::npos) return result;
    const std::string_view field = text.substr(0, end);
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos || !is_token(field.substr(0, colon))) return result;
    const std::string_view value = trim_ows(field.substr(colon + 1));
    if (!std::all_of(value.begin(), value.end(), is_field_byte)) return result;
    head.fields.emplace_back(std::string(field.substr(0, colon)), std::string(value));
    text.remove_prefix(end + 2);
  }
  result.head = std::move(head);
  result.status = 0;
  return result;
}

}  // namespace zeko::platform::origin_proxy

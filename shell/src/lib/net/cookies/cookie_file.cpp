#include "net/cookies/cookie_file.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/ascii.hpp"
#include "net/http_syntax.hpp"

namespace zeko::net {
namespace {

using Ordered = nlohmann::ordered_json;

Ordered domain_json(const Cookie& cookie) {
  switch (cookie.domain_kind) {
    case DomainKind::HostOnly: return Ordered{{"HostOnly", cookie.domain}};
    case DomainKind::Suffix: return Ordered{{"Suffix", cookie.domain}};
    case DomainKind::NotPresent: return "NotPresent";
    case DomainKind::Empty: return "Empty";
  }
  return "NotPresent";
}

struct Malformed {};

// A path from the Path attribute and a Suffix domain go back into raw_cookie as attribute values
// when the jar is saved: a ";" or a control character there would add attributes ("; Secure") to
// the next load, or spoil the file.
bool fits_attribute_value(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return c == ';' || (b < 0x20 && b != '\t') || b == 0x7f;
  });
}

const Ordered& require(const Ordered& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) throw Malformed{};
  return *it;
}

const std::string& text_of(const Ordered& value) {
  if (!value.is_string()) throw Malformed{};
  return value.get_ref<const std::string&>();
}

void read_domain(const Ordered& value, Cookie& cookie) {
  if (value.is_string()) {
    const auto& kind = value.get_ref<const std::string&>();
    if (kind == "NotPresent") cookie.domain_kind = DomainKind::NotPresent;
    else if (kind == "Empty") cookie.domain_kind = DomainKind::Empty;
    else throw Malformed{};
    cookie.domain.clear();
    return;
  }
  if (!value.is_object() || value.size() != 1) throw Malformed{};
  const auto entry = value.begin();
  if (entry.key() == "HostOnly") cookie.domain_kind = DomainKind::HostOnly;
  else if (entry.key() == "Suffix") cookie.domain_kind = DomainKind::Suffix;
  else throw Malformed{};
  cookie.domain = base::ascii_lower(text_of(entry.value()));
}

void read_expiry(const Ordered& value, Cookie& cookie) {
  if (value.is_string() && value.get_ref<const std::string&>() == "SessionEnd") {
    cookie.expiry.reset();
    return;
  }
  if (!value.is_object() || value.size() != 1) throw Malformed{};
  const auto at = value.find("AtUtc");
  if (at == value.end()) throw Malformed{};
  const auto time = parse_utc_timestamp(text_of(*at));
  if (!time) throw Malformed{};
  cookie.expiry = *time;
}

Cookie read_cookie(const Ordered& object, Seconds now) {
  if (!object.is_object()) throw Malformed{};
  auto parsed = parse_set_cookie(text_of(require(object, "raw_cookie")));
  if (!parsed) throw Malformed{};

  Cookie cookie;
  cookie.name = std::move(parsed->name);
  cookie.value = std::move(parsed->value);
  cookie.secure = parsed->secure;
  cookie.http_only = parsed->http_only;
  cookie.partitioned = parsed->partitioned;
  cookie.same_site = parsed->same_site;
  cookie.max_age = parsed->max_age;
  cookie.expires_attribute = parsed->expires;
  cookie.creation = now;

  const auto& path = require(object, "path");
  if (!path.is_array() || path.size() != 2 || !path[1].is_boolean()) throw Malformed{};
  cookie.path = text_of(path[0]);
  cookie.path_from_attribute = path[1].get<bool>();
  read_domain(require(object, "domain"), cookie);
  read_expiry(require(object, "expires"), cookie);
  if ((cookie.path_from_attribute && !fits_attribute_value(cookie.path)) ||
      (cookie.domain_kind == DomainKind::Suffix && !fits_attribute_value(cookie.domain)))
    throw Malformed{};
  return cookie;
}

}  // namespace

std::string serialize_cookie_file(const std::vector<Cookie>& cookies) {
  Ordered array = Ordered::array();
  for (const auto& cookie : cookies) {
    if (!cookie.expiry) continue;  // session cookies live for the run only
    std::string raw = raw_cookie(cookie);
    // JSON holds UTF-8 only; a cookie with other bytes lives for the run but is not written.
    if (!is_valid_utf8(raw) || !is_valid_utf8(cookie.path) || !is_valid_utf8(cookie.domain)) continue;
    Ordered entry;
    entry["raw_cookie"] = std::move(raw);
    entry["path"] = Ordered::array({cookie.path, cookie.path_from_attribute});
    entry["domain"] = domain_json(cookie);
    entry["expires"] = Ordered{{"AtUtc", format_utc_timestamp(*cookie.expiry)}};
    array.push_back(std::move(entry));
  }
  return array.dump();
}

std::optional<std::vector<Cookie>> parse_cookie_file(std::string_view text, Seconds now) {
  const Ordered document = Ordered::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded() || !document.is_array()) return std::nullopt;
  std::vector<Cookie> cookies;
  try {
    for (const auto& entry : document) {
      Cookie cookie = read_cookie(entry, now);
      if (!cookie.expired_at(now)) cookies.push_back(std::move(cookie));
    }
  } catch (const Malformed&) {
    return std::nullopt;
  }
  return cookies;
}

}  // namespace zeko::net

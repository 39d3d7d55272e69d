/*
 * Turns a URL pattern string into compiled components and tests a parsed Url against them. Parsing
 * takes two passes: split() cuts the text at unescaped delimiters and leaves the escapes in, then
 * compile() resolves the escapes and cuts each component at its wildcards. Between the two,
 * UrlPattern::parse() lowercases protocol and host and decides what an absent or empty component
 * stands for. A failure in either pass gives nullopt for the whole pattern, so a pattern that was
 * returned has every component compiled.
 */
#include "net/url_pattern.hpp"

#include "base/ascii.hpp"

namespace zeko::net {
namespace {

// A component's raw text as it stands in the pattern, escapes still in place.
struct RawParts {
  std::string protocol;
  std::optional<std::string> username, password, hostname, port, pathname, search, hash;
};

bool is_scheme_char(char c) { return base::is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.'; }

// Index of the first unescaped character of `stops` at or after `from`, or npos.
std::size_t find_unescaped(std::string_view text, std::string_view stops, std::size_t from = 0) {
  for (std::size_t i = from; i < text.size(); ++i) {
    // Steps over the escaped character too, so neither the backslash nor what follows it can be a
    // stop.
    if (text[i] == '\\') { ++i; continue; }
    if (stops.find(text[i]) != std::string_view::npos) return i;
  }
  return std::string_view::npos;
}

std::size_t rfind_unescaped(std::string_view text, char stop) {
  std::size_t found = std::string_view::npos;
  // Scans forward and keeps the last hit, since going backwards would not show whether a character
  // is escaped.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') { ++i; continue; }
    if (text[i] == stop) found = i;
  }
  return found;
}

std::optional<RawParts> split(std::string_view text) {
  RawParts parts;
  std::size_t i = 0;
  while (i < text.size() && (is_scheme_char(text[i]) || text[i] == '*')) ++i;
  if (i == 0 || i >= text.size() || text[i] != ':') return std::nullopt;  // relative: needs a base URL
  parts.protocol = std::string(text.substr(0, i));
  std::string_view rest = text.substr(i + 1);

  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const auto end = find_unescaped(rest, "/?#");
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    // The last "@" ends the userinfo, so "a@b@host" has the username "a@b". Without an "@" both
    // credentials stay absent and later match anything.
    if (const auto at = rfind_unescaped(authority, '@'); at != std::string_view::npos) {
      const auto userinfo = authority.substr(0, at);
      const auto colon = find_unescaped(userinfo, ":");
      parts.username = std::string(userinfo.substr(0, colon));
      if (colon != std::string_view::npos) parts.password = std::string(userinfo.substr(colon + 1));
      authority.remove_prefix(at + 1);
    }
    std::size_t host_end = 0;
    // Colons inside the brackets of an IPv6 host do not start a port. For "[::1]:80" the bracket
    // is found at 4, host_end becomes 5, and the parts are "[::1]" and "80".
    if (authority.starts_with("[")) {
      host_end = find_unescaped(authority, "]");
      if (host_end == std::string_view::npos) return std::nullopt;
      ++host_end;
      if (host_end < authority.size() && authority[host_end] != ':') return std::nullopt;
    } else {
      host_end = find_unescaped(authority, ":");
    }
    parts.hostname = std::string(authority.substr(0, host_end));
    if (host_end != std::string_view::npos && host_end < authority.size()) {
      parts.port = std::string(authority.substr(host_end + 1));
    }
  } else {
    // Set to empty and not left absent, as parse() would turn an absent host or port into "*".
    parts.hostname = std::string();  // an opaque URL has no host
    parts.port = std::string();
  }

  const auto query = find_unescaped(rest, "?#");
  parts.pathname = std::string(rest.substr(0, query));
  if (query != std::string_view::npos) {
    rest.remove_prefix(query);
    if (rest.front() == '?') {
      const auto hash = find_unescaped(rest, "#", 1);
      // Both offsets count from the "?": in "?a=1#top" the hash is at 4, so three characters from
      // index 1 give "a=1".
      parts.search = std::string(rest.substr(1, hash == std::string_view::npos ? std::string_view::npos : hash - 1));
      rest = hash == std::string_view::npos ? std::string_view{} : rest.substr(hash);
    }
    if (!rest.empty() && rest.front() == '#') parts.hash = std::string(rest.substr(1));
  }
  return parts;
}

bool is_name_start(char c) { return base::is_ascii_alpha(c) || c == '_' || c == '$'; }

// Compiles one component; nullopt for the syntax this subset does not test (groups, modifiers).
std::optional<UrlPattern::Component> compile(std::string_view raw, bool named_groups_possible) {
  UrlPattern::Component component;
  // Starts with one empty segment, and each run of wildcards opens one more. A single segment
  // therefore means that there was no wildcard, which matches() relies on.
  component.segments.emplace_back();
  bool after_wildcard = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    // An escaped character is added as literal text, so "\*" opens no segment. A backslash with
    // nothing after it makes the pattern invalid.
    if (c == '\\') {
      if (i + 1 >= raw.size()) return std::nullopt;
      component.segments.back() += raw[++i];
      after_wildcard = false;
      continue;
    }
    if (c == '(' || c == ')' || c == '{' || c == '}') return std::nullopt;
    // Directly after a wildcard these would be modifiers; elsewhere they are literal text.
    if ((c == '?' || c == '+') && after_wildcard) return std::nullopt;
    // A colon before a name start would open a named group such as ":id". parse() switches this
    // test off for protocol, host and port.
    if (named_groups_possible && c == ':' && i + 1 < raw.size() && is_name_start(raw[i + 1])) return std::nullopt;
    if (c == '*') {
      // Adjacent wildcards ("**") are one wildcard.
      if (!after_wildcard) component.segments.emplace_back();
      after_wildcard = true;
      continue;
    }
    component.segments.back() += c;
    after_wildcard = false;
  }
  return component;
}

bool is_default_port(std::string_view protocol, std::string_view port) {
  return (protocol == "http" && port == "80") || (protocol == "https" && port == "443") ||
         (protocol == "ws" && port == "80") || (protocol == "wss" && port == "443") ||
         (protocol == "ftp" && port == "21");
}

}  // namespace

bool UrlPattern::Component::matches(std::string_view text) const {
  if (segments.size() == 1) return text == segments.front();
  const auto& first = segments.front();
  const auto& last = segments.back();
  // Keeps the two ends from overlapping: "ab*ba" must not match "aba", where 3 < 4. It also keeps
  // the length computed for `middle` from wrapping around.
  if (text.size() < first.size() + last.size()) return false;
  if (!text.starts_with(first) || !text.ends_with(last)) return false;
  std::string_view middle = text.substr(first.size(), text.size() - first.size() - last.size());
  // Inner segments must appear in order between the two ends. Taking the leftmost hit leaves the
  // most text for those that follow, so no backtracking is needed.
  for (std::size_t k = 1; k + 1 < segments.size(); ++k) {
    const auto at = middle.find(segments[k]);
    if (at == std::string_view::npos) return false;
    middle.remove_prefix(at + segments[k].size());
  }
  return true;
}

std::optional<UrlPattern> UrlPattern::parse(std::string_view constructor_string) {
  auto raw = split(constructor_string);
  if (!raw) return std::nullopt;
  const std::string protocol = base::ascii_lower(raw->protocol);
  std::string hostname = base::ascii_lower(raw->hostname.value_or("*"));
  std::string port = raw->port.value_or("*");
  if (is_default_port(protocol, port)) port.clear();
  std::string pathname = raw->pathname.value_or("");
  if (pathname.empty() || pathname == "/") pathname = "*";
  std::string search = raw->search.value_or("");
  if (search.empty()) search = "*";
  std::string hash = raw->hash.value_or("");
  if (hash.empty()) hash = "*";

  UrlPattern pattern;
  const auto set = [](Component& target, std::string_view text, bool named) {
    auto compiled = compile(text, named);
    if (compiled) target = std::move(*compiled);
    return compiled.has_value();
  };
  // Stops at the first component that does not compile; the partly filled pattern is dropped.
  if (!set(pattern.protocol_, protocol, false) || !set(pattern.username_, raw->username.value_or("*"), true) ||
      !set(pattern.password_, raw->password.value_or("*"), true) || !set(pattern.hostname_, hostname, false) ||
      !set(pattern.port_, port, false) || !set(pattern.pathname_, pathname, true) ||
      !set(pattern.search_, search, true) || !set(pattern.hash_, hash, true)) {
    return std::nullopt;
  }
  return pattern;
}

bool UrlPattern::matches(const Url& url) const {
  // Every component has to match. The comparison is case-sensitive, and the pattern's protocol and
  // host are already lowercase.
  return protocol_.matches(url.scheme) && username_.matches(url.username) && password_.matches(url.password) &&
         hostname_.matches(url.host) && port_.matches(url.port) && pathname_.matches(url.path) &&
         search_.matches(url.query) && hash_.matches(url.fragment);
}

}  // namespace zeko::net

#pragma once
// An absolute http(s) URL split into the components that scopes, cookies and origins read.

#include <optional>
#include <string>
#include <string_view>

namespace zeko::net {

struct Url {
  std::string href;      // serialized
  std::string scheme;    // lower case, without ":"
  std::string username;
  std::string password;
  std::string host;      // lower case; an IPv6 address in brackets
  std::string port;      // empty when absent or the scheme's default
  std::string path;      // "/" at least
  std::string query;     // without "?"
  std::string fragment;  // without "#"

  // Only http and https URLs parse; nullopt for anything else.
  static std::optional<Url> parse(std::string_view text);
  // Resolves a reference (a redirect's Location) against this URL.
  std::optional<Url> resolve(std::string_view reference) const;
  // scheme "://" host, and ":" port when it is not the default.
  std::string origin() const;
  bool same_origin(const Url& other) const;
};

// The scheme of a URL text, lower case, when it begins with a valid one ("ftp" for "ftp://x").
std::optional<std::string> url_scheme(std::string_view text);

}  // namespace zeko::net

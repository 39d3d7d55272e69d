#pragma once
// URL patterns in the constructor-string form of the URL Pattern standard, as scopes write them
// ("https://**", "http://example.com/api/*"): per component, literal text and "*" wildcards.
// Named groups, regular-expression groups and modifiers are not supported: such a pattern cannot
// be tested, and parse() gives nullopt.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/url.hpp"

namespace zeko::net {

class UrlPattern {
 public:
  static std::optional<UrlPattern> parse(std::string_view constructor_string);
  bool matches(const Url& url) const;

  // Literal runs split at wildcards: "a*b" is {"a", "b"}, "*" is {"", ""}, "a" is {"a"}.
  struct Component {
    std::vector<std::string> segments;
    bool matches(std::string_view text) const;
  };

 private:
  Component protocol_, username_, password_, hostname_, port_, pathname_, search_, hash_;
};

}  // namespace zeko::net

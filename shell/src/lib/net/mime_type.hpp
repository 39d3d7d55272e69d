#pragma once
// MIME types as the WHATWG MIME Sniffing standard parses and serializes them.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zeko::net {

struct MimeType {
  std::string type;     // lower case
  std::string subtype;  // lower case
  std::vector<std::pair<std::string, std::string>> parameters;  // names lower case, in order

  static std::optional<MimeType> parse(std::string_view text);
  std::string serialize() const;
};

}  // namespace zeko::net

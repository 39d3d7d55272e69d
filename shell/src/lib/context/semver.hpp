#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zeko::context {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;    // pre-release part, empty when none
  std::string build;  // build metadata, empty when none

  // Parses a Semantic Versioning 2.0.0 text; throws std::invalid_argument when it is not one.
  static SemVer parse(std::string_view text);
  std::string to_string() const;
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

}  // namespace zeko::context

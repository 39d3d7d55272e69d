#pragma once
// A glob pattern over labels, compiled once when the context is built.

#include <string>
#include <string_view>

namespace zeko::acl {

class Glob {
 public:
  explicit Glob(std::string pattern);
  bool matches(std::string_view text) const;
  const std::string& pattern() const { return pattern_; }

 private:
  std::string pattern_;
  bool literal_ = true;
};

}  // namespace zeko::acl

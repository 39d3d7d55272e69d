#include "acl/glob.hpp"

#include <utility>

namespace zeko::acl {

// "*" stands for any run of characters, the empty one included; every other character stands
// for itself, byte for byte.
Glob::Glob(std::string pattern)
    : pattern_(std::move(pattern)), literal_(pattern_.find('*') == std::string::npos) {}

bool Glob::matches(std::string_view text) const {
  if (literal_) return text == pattern_;
  // Greedy match with backtracking to the last star: linear in practice, never exponential.
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern_.size() && pattern_[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern_.size() && pattern_[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern_.size() && pattern_[p] == '*') ++p;
  return p == pattern_.size();
}

}  // namespace zeko::acl

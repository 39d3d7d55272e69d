/*
 * Takes a version text apart from the right and can write it back: build metadata is cut at the
 * first plus, the pre-release at the first dash of what is left, and the rest must be three
 * numbers. Failures throw through fail, which quotes the whole text, so a returned SemVer has
 * passed every check.
 */
#include "context/semver.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "base/ascii.hpp"

namespace zeko::context {
namespace {

bool is_identifier_char(char c) { return base::is_ascii_alphanumeric(c) || c == '-'; }

// Also true for an empty text, so callers test for emptiness themselves.
bool all_digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return base::is_ascii_digit(c); });
}

[[noreturn]] void fail(std::string_view text, std::string_view why) {
  throw std::invalid_argument("invalid semantic version \"" + std::string(text) + "\": " + std::string(why));
}

std::uint64_t parse_core_number(std::string_view whole, std::string_view part) {
  if (part.empty() || !all_digits(part)) fail(whole, "major, minor and patch must be numbers");
  if (part.size() > 1 && part.front() == '0') fail(whole, "a number must not have a leading zero");
  std::uint64_t value = 0;
  // Digits alone can still overflow: 18446744073709551616 is one past the 64-bit limit and comes
  // back as an error.
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (ec != std::errc{} || end != part.data() + part.size()) fail(whole, "number out of range");
  return value;
}

// Dot-separated identifiers, none empty; numeric ones of a pre-release have no leading zero.
void check_identifiers(std::string_view whole, std::string_view list, bool numeric_rule) {
  if (list.empty()) fail(whole, "empty pre-release or build part");
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = list.find('.', start);
    const std::string_view id = list.substr(start, dot == std::string_view::npos ? list.npos : dot - start);
    if (id.empty()) fail(whole, "empty identifier");
    for (char c : id) {
      if (!is_identifier_char(c)) fail(whole, "identifiers hold only [0-9A-Za-z-]");
    }
    // Refuses 1.0.0-01 but accepts 1.0.0-0 and 1.0.0-01a. Build identifiers are checked without
    // this rule, so +001 passes.
    if (numeric_rule && id.size() > 1 && id.front() == '0' && all_digits(id)) {
      fail(whole, "a numeric identifier must not have a leading zero");
    }
    if (dot == std::string_view::npos) return;
    // After a trailing dot, start equals the list's size and the next identifier is empty, so "a."
    // is refused.
    start = dot + 1;
  }
}

}  // namespace

SemVer SemVer::parse(std::string_view text) {
  SemVer v;
  std::string_view rest = text;

  // The build part goes first because it may hold dashes: in 1.0.0+a-b, splitting at the dash
  // first would make "b" a pre-release. A second plus stays in the build part and fails the
  // character check.
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    v.build = std::string(rest.substr(plus + 1));
    check_identifiers(text, v.build, false);
    rest = rest.substr(0, plus);
  }
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    v.pre = std::string(rest.substr(dash + 1));
    check_identifiers(text, v.pre, true);
    rest = rest.substr(0, dash);
  }

  // Exactly two dots are required. In 1.2.3 they are at 1 and 3, so the minor part starts at 2 and
  // is 3 - 1 - 1 = 1 character long.
  const std::size_t first = rest.find('.');
  const std::size_t second = first == std::string_view::npos ? first : rest.find('.', first + 1);
  if (second == std::string_view::npos || rest.find('.', second + 1) != std::string_view::npos) {
    fail(text, "expected major.minor.patch");
  }
  v.major = parse_core_number(text, rest.substr(0, first));
  v.minor = parse_core_number(text, rest.substr(first + 1, second - first - 1));
  v.patch = parse_core_number(text, rest.substr(second + 1));
  return v;
}

std::string SemVer::to_string() const {
  std::string s = std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
  if (!pre.empty()) s += '-' + pre;
  if (!build.empty()) s += '+' + build;
  return s;
}

}  // namespace zeko::context

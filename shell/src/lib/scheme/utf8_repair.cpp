#include "scheme/utf8_repair.hpp"

#include <cstring>
#include <string_view>

namespace zeko::scheme {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Sequence {
  std::size_t length;  // bytes taken: the whole sequence, or the invalid maximal subpart (>= 1)
  bool valid;
};

// Well-formed sequences per Unicode table 3-7; on failure, the bytes that could still start a
// valid sequence are taken together and the offending byte is left for the next step.
Sequence next_sequence(std::string_view s) noexcept {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return {1, true};
  std::size_t continuation = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    continuation = 1;
  } else if (b0 == 0xE0) {
    continuation = 2, lo = 0xA0;
  } else if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) {
    continuation = 2;
  } else if (b0 == 0xED) {
    continuation = 2, hi = 0x9F;  // no surrogates
  } else if (b0 == 0xF0) {
    continuation = 3, lo = 0x90;
  } else if (b0 >= 0xF1 && b0 <= 0xF3) {
    continuation = 3;
  } else if (b0 == 0xF4) {
    continuation = 3, hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return {1, false};
  }
  for (std::size_t k = 1; k <= continuation; ++k) {
    if (k >= s.size()) return {k, false};
    const auto b = static_cast<unsigned char>(s[k]);
    if (b < lo || b > hi) return {k, false};
    lo = 0x80;
    hi = 0xBF;
  }
  return {continuation + 1, true};
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) noexcept {
  // Every page is checked on every answer: runs of ASCII go eight bytes at a time, and the
  // two-byte sequences of Arabic text skip the general path.
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    if (n - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < n && (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80) {
      i += 2;
      continue;
    }
    const Sequence seq = next_sequence(bytes.substr(i));
    if (!seq.valid) return false;
    i += seq.length;
  }
  return true;
}

std::string repair_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const Sequence seq = next_sequence(bytes);
    if (seq.valid)
      out.append(bytes.substr(0, seq.length));
    else
      out.append(kReplacement);
    bytes.remove_prefix(seq.length);
  }
  return out;
}

void repair_utf8_in_place(std::vector<std::uint8_t>& bytes) {
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (is_valid_utf8(view)) return;
  const std::string repaired = repair_utf8(view);
  bytes.assign(repaired.begin(), repaired.end());
}

}  // namespace zeko::scheme

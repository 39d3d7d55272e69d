#pragma once
// UTF-8 repair: every invalid sequence (its maximal subpart, as Unicode recommends) becomes U+FFFD.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeko::scheme {

bool is_valid_utf8(std::string_view bytes) noexcept;
std::string repair_utf8(std::string_view bytes);
// Leaves valid text untouched, without copying.
void repair_utf8_in_place(std::vector<std::uint8_t>& bytes);

}  // namespace zeko::scheme

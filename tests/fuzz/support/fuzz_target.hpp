#pragma once
// What every fuzz target shares: the libFuzzer entry point and a way to cut one input into fields.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace zeko::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The first byte of the input is the separator, the rest is split on it: any byte can then occur
// inside a field, and seed files stay readable ("\n" or "|" first).
inline std::vector<std::string_view> split_fields(std::string_view input) {
  std::vector<std::string_view> fields;
  if (input.empty()) return fields;
  const char separator = input.front();
  input.remove_prefix(1);
  while (true) {
    const std::size_t end = input.find(separator);
    fields.push_back(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return fields;
}

inline std::string_view field(const std::vector<std::string_view>& fields, std::size_t i) {
  return i < fields.size() ? fields[i] : std::string_view{};
}

// A broken invariant is a finding: abort so that libFuzzer (and the replay run) keeps the input.
#define ZEKO_FUZZ_CHECK(condition)                                                  \
  do {                                                                              \
    if (!(condition)) ::zeko::fuzz::check_failed(#condition, __FILE__, __LINE__);   \
  } while (false)

[[noreturn]] void check_failed(const char* condition, const char* file, int line);

}  // namespace zeko::fuzz

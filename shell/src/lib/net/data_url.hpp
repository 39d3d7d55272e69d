#pragma once
// data: URLs processed as the WHATWG Fetch standard does.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zeko::net {

struct DataUrl {
  std::string mime_type;  // serialized
  std::vector<std::uint8_t> body;
};

enum class DataUrlError { NotADataUrl, Undecodable };

std::variant<DataUrl, DataUrlError> process_data_url(std::string_view url);

}  // namespace zeko::net

#pragma once
// A page's command message, parsed strictly (the format is documented in bridge/channel.hpp).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zeko::bridge {

struct CommandMessage {
  std::string key;
  std::string cmd;
  std::uint32_t callback = 0;
  std::uint32_t error = 0;
  nlohmann::json payload = nlohmann::json::object();  // named arguments
  std::optional<std::vector<std::uint8_t>> raw;      // bytes instead of named arguments
  nlohmann::json options;                            // null or an object
};

// nullopt for anything that is not exactly of the documented form: not JSON, an unknown or
// missing member, a wrong type, a callback number outside 32 bits, bad base64, both "payload"
// and "raw".
std::optional<CommandMessage> parse_command_message(std::string_view text);

}  // namespace zeko::bridge

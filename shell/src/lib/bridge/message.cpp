/*
 * Turns a page's JSON text into a complete CommandMessage or nothing. Member names are held
 * against a closed list first, then the required members are read, then the optional ones, and the
 * first failed check returns nullopt. The key is only copied here, not compared.
 */
#include "bridge/message.hpp"

#include <limits>

#include "base/base64.hpp"

namespace zeko::bridge {
namespace {

using nlohmann::json;

// The parser stores whole numbers without a minus sign as unsigned, so -1 and 1.0 fail the type
// test. 4294967296 passes it but fails the range test; a bare cast would wrap it to 0.
std::optional<std::uint32_t> callback_number(const json& value) {
  if (!value.is_number_unsigned()) return std::nullopt;
  const auto n = value.get<std::uint64_t>();
  if (n > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

}  // namespace

std::optional<CommandMessage> parse_command_message(std::string_view text) {
  // With exceptions off, a syntax error gives a discarded value, which the object test below also
  // refuses.
  const json data = json::parse(text, nullptr, false);
  if (!data.is_object()) return std::nullopt;
  for (const auto& [name, _] : data.items()) {
    if (name != "key" && name != "cmd" && name != "callback" && name != "error" && name != "payload" &&
        name != "raw" && name != "options") {
      return std::nullopt;
    }
  }

  CommandMessage m;
  const auto key = data.find("key");
  const auto cmd = data.find("cmd");
  if (key == data.end() || !key->is_string() || cmd == data.end() || !cmd->is_string()) return std::nullopt;
  m.key = key->get<std::string>();
  m.cmd = cmd->get<std::string>();
  if (m.cmd.empty()) return std::nullopt;

  const auto callback = data.find("callback");
  const auto error = data.find("error");
  if (callback == data.end() || error == data.end()) return std::nullopt;
  const auto callback_id = callback_number(*callback);
  const auto error_id = callback_number(*error);
  if (!callback_id || !error_id) return std::nullopt;
  m.callback = *callback_id;
  m.error = *error_id;

  // A null payload counts as absent: m.payload keeps its empty object, and raw may stand beside
  // it.
  const auto payload = data.find("payload");
  const bool has_payload = payload != data.end() && !payload->is_null();
  if (has_payload) {
    if (!payload->is_object()) return std::nullopt;
    m.payload = *payload;
  }
  if (const auto raw = data.find("raw"); raw != data.end()) {
    if (has_payload || !raw->is_string()) return std::nullopt;
    m.raw = base::base64_decode_strict(raw->get_ref<const std::string&>());
    if (!m.raw) return std::nullopt;
  }
  if (const auto options = data.find("options"); options != data.end()) {
    if (!options->is_null() && !options->is_object()) return std::nullopt;
    m.options = *options;
  }
  return m;
}

}  // namespace zeko::bridge

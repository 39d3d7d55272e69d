// The native end of the command channel on any message text: strict parsing, the key, the access
// test and dispatch, and the replies; and the strict base64 that carries bytes. Input fields: the
// page URL, the message text, a base64 text.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "acl/permissions.hpp"
#include "base/base64.hpp"
#include "bridge/channel.hpp"
#include "bridge/message.hpp"
#include "fuzz_target.hpp"

namespace {

using namespace zeko;
using nlohmann::json;
using zeko::fuzz::field;

constexpr std::string_view kKey = "fuzz-launch-key";

// Echoes what it got: raw bytes as bytes, the named arguments as its value.
class EchoFacility {
 public:
  explicit EchoFacility(std::string name) : name_(std::move(name)) {}
  std::string_view name() const { return name_; }
  bool handle(Invocation& call) {
    if (call.raw_payload) call.reply.resolve_bytes(*call.raw_payload);
    else call.reply.resolve(call.args);
    return true;
  }

 private:
  std::string name_;
};

struct Bench {
  acl::Authority authority{acl::resolve_main_capability(), "http://zeko.localhost"};
  EchoFacility window{"window"};
  EchoFacility http{"http"};
  EchoFacility opener{"opener"};
  bridge::Channel channel{std::string(kKey), authority,
                          [this](std::string_view name, Invocation& call) {
                            for (EchoFacility* f : {&window, &http, &opener})
                              if (f->name() == name) return f->handle(call);
                            return false;
                          },
                          [](Invocation& call) {
                            if (call.command != "greet") return false;
                            if (call.raw_payload) call.reply.resolve_bytes(*call.raw_payload);
                            else call.reply.resolve(call.args);
                            return true;
                          }};
};

bool is_ascii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) > 0x7F) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Bench bench;
  const auto fields = fuzz::split_fields(fuzz::as_text(data, size));
  const PageInfo page{"main", "main", std::string(field(fields, 0))};
  const std::string_view text = field(fields, 1);

  // Strict base64: a text that decodes is the one canonical text of its bytes, and any bytes
  // come back from their text.
  const std::string_view base64_text = field(fields, 2);
  if (const auto decoded = base::base64_decode_strict(base64_text))
    ZEKO_FUZZ_CHECK(base::base64_encode(*decoded) == base64_text);
  const std::vector<std::uint8_t> bytes(data, data + size);
  ZEKO_FUZZ_CHECK(base::base64_decode_strict(base::base64_encode(bytes)) == bytes);

  std::vector<PageReply> replies;
  bench.channel.on_message(text, page, [&](PageReply reply) { replies.push_back(std::move(reply)); });

  // Every message gets exactly one answer, synchronous here, that the page can read as JSON.
  ZEKO_FUZZ_CHECK(replies.size() == 1);
  const std::string& reply_text = replies.front().json;
  ZEKO_FUZZ_CHECK(is_ascii(reply_text));
  const json reply = json::parse(reply_text, nullptr, false);
  ZEKO_FUZZ_CHECK(reply.is_object());

  const auto message = bridge::parse_command_message(text);
  if (!message || message->key != kKey) {
    ZEKO_FUZZ_CHECK(reply == json({{"dropped", true}}));
    return 0;
  }
  ZEKO_FUZZ_CHECK(!message->cmd.empty());
  ZEKO_FUZZ_CHECK(message->payload.is_object());
  ZEKO_FUZZ_CHECK(message->options.is_null() || message->options.is_object());
  ZEKO_FUZZ_CHECK(reply.contains("ok") && reply["ok"].is_boolean());
  if (!reply["ok"].get<bool>()) {
    ZEKO_FUZZ_CHECK(reply["error"].is_string());
    return 0;
  }
  // What came back is what went in: the strict parser lost nothing.
  if (message->raw) {
    // The bytes come beside the text, in pieces of base64 that each decode on their own.
    ZEKO_FUZZ_CHECK(replies.front().bytes_base64.has_value());
    std::vector<std::uint8_t> joined;
    for (const auto& piece : *replies.front().bytes_base64) {
      const auto decoded = base::base64_decode_strict(piece);
      ZEKO_FUZZ_CHECK(decoded.has_value());
      joined.insert(joined.end(), decoded->begin(), decoded->end());
    }
    ZEKO_FUZZ_CHECK(joined == *message->raw);
  } else {
    ZEKO_FUZZ_CHECK(reply["value"] == message->payload);
  }
  return 0;
}

#include "bridge/channel.hpp"

#include <algorithm>
#include <span>
#include <utility>

#include "base/base64.hpp"
#include "bridge/message.hpp"

namespace zeko::bridge {
namespace {

using nlohmann::json;

constexpr std::string_view kDropped = R"({"dropped":true})";
constexpr std::string_view kOkWithBytes = R"({"ok":true})";
// Bytes in one piece of base64 text: a multiple of three, so that each piece stands on its own.
constexpr std::size_t kBytesPerPiece = 192u << 10;

// Compares every byte whatever the first difference, so the time taken says nothing about
// how much of a guessed key is right. The length is not secret.
bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

std::string dump(const json& reply) {
  // ASCII-only output: the text is handed to the page as a script value, and stays valid there
  // whatever the command returned.
  return reply.dump(-1, ' ', true, json::error_handler_t::replace);
}

PageReply page_reply(ReplyValue value) {
  switch (value.kind) {
    case ReplyValue::Kind::Value:
      return {dump({{"ok", true}, {"value", value.value}}), std::nullopt};
    case ReplyValue::Kind::Bytes: {
      std::vector<std::string> pieces;
      const std::span<const std::uint8_t> all(value.bytes);
      for (std::size_t at = 0; at < all.size() || pieces.empty(); at += kBytesPerPiece) {
        pieces.push_back(base::base64_encode(all.subspan(at, std::min(kBytesPerPiece, all.size() - at))));
      }
      return {std::string(kOkWithBytes), std::move(pieces)};
    }
    case ReplyValue::Kind::Failure:
      break;
  }
  return {dump({{"ok", false}, {"error", value.value}}), std::nullopt};
}

std::string not_found(std::string_view command) { return "Command " + std::string(command) + " not found"; }

}  // namespace

Channel::Channel(std::string launch_key, const acl::Authority& authority, FacilityDispatch to_facility,
                 AppHandler app_handler)
    : launch_key_(std::move(launch_key)),
      authority_(authority),
      to_facility_(std::move(to_facility)),
      app_handler_(std::move(app_handler)) {}

void Channel::on_message(std::string_view message_json, const PageInfo& page, ReplySink sink) const {
  auto message = parse_command_message(message_json);
  if (!message || !same_key(message->key, launch_key_)) {
    sink({std::string(kDropped), std::nullopt});
    return;
  }

  auto decision = authority_.test(message->cmd, page.window_label, page.webview_label, page.url);
  Reply reply([sink = std::move(sink)](ReplyValue value) { sink(page_reply(std::move(value))); });
  if (decision.refused) {
    reply.reject(std::move(decision.refusal));
    return;
  }

  Invocation call;
  call.id = std::move(message->cmd);
  call.command = decision.id.command;
  call.args = std::move(message->payload);
  call.raw_payload = std::move(message->raw);
  call.page = page;
  call.command_scopes = std::move(decision.command_scopes);
  call.facility_scope = std::move(decision.facility_scope);
  call.reply = reply;

  if (decision.id.is_facility) {
    if (!to_facility_ || !to_facility_(decision.id.facility, call)) reply.reject(not_found(decision.id.command));
    return;
  }
  if (!app_handler_ || !app_handler_(call)) reply.reject(not_found(decision.id.command));
}

}  // namespace zeko::bridge

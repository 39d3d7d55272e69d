#pragma once
// One command call from a page, as it reaches a facility or the application's command handler.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.hpp"

namespace zeko {

// What a command answers. A failure's value is, for every failure the shell makes, a plain text.
struct ReplyValue {
  enum class Kind { Value, Bytes, Failure };
  Kind kind = Kind::Value;
  Json value;                        // Value: the result; Failure: the failure value (a string)
  std::vector<std::uint8_t> bytes;   // Bytes: the raw result of a command that answers with bytes
};

// The one-shot means to answer a call. Copies share one state: the first answer wins, later
// ones are ignored. The sink may be called from any thread; the platform hops to its UI thread.
// A call whose last copy goes without an answer (a command that failed on its way) is answered
// with kUnanswered, so that the page gets a failure of its own rather than nothing.
inline constexpr std::string_view kUnanswered = "the command ended without an answer";

class Reply {
 public:
  using Sink = std::function<void(ReplyValue)>;

  Reply() = default;
  explicit Reply(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

  void resolve(Json value = nullptr) const { send({ReplyValue::Kind::Value, std::move(value), {}}); }
  void resolve_bytes(std::vector<std::uint8_t> bytes) const {
    send({ReplyValue::Kind::Bytes, nullptr, std::move(bytes)});
  }
  void reject(std::string text) const { send({ReplyValue::Kind::Failure, Json(std::move(text)), {}}); }

  bool answered() const { return state_ && state_->answered.load(); }

 private:
  struct State {
    explicit State(Sink s) : sink(std::move(s)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
      if (answered.exchange(true) || !sink) return;
      try {
        sink({ReplyValue::Kind::Failure, Json(std::string(kUnanswered)), {}});
      } catch (...) {
        // Nobody is left to tell.
      }
    }
    Sink sink;
    std::atomic<bool> answered{false};
  };

  void send(ReplyValue value) const {
    if (!state_ || state_->answered.exchange(true)) return;
    if (state_->sink) state_->sink(std::move(value));
  }

  std::shared_ptr<State> state_;
};

// A reply on its way to the page: a JSON text of an object and, for a command that answers with
// bytes, their base64 text in pieces, which the platform sets as the object's member "bytes" (the
// text when there is one piece, else the list of them). A body's chunk is never passed through a
// JSON text (writing and parsing one cost more than the network), nor as one long text (the
// webview keeps texts of a megabyte and more far longer than short ones).
struct PageReply {
  std::string json;
  std::optional<std::vector<std::string>> bytes_base64;
};

// Where a call came from.
struct PageInfo {
  std::string window_label;   // "main"
  std::string webview_label;  // "main"
  std::string url;            // the document's URL when the call was made; empty when unknown
};

// Allow and deny lists of JSON values that a granted call carries; each command reads them its own way.
struct CommandScope {
  std::vector<Json> allow;
  std::vector<Json> deny;
};

// The one text of a call whose arguments are not what the command takes: it names the command
// and the key at fault, then says what is wrong with it.
inline std::string invalid_arguments_text(std::string_view command, std::string_view key, std::string_view detail) {
  return "invalid arguments for command " + std::string(command) + ": key " + std::string(key) + ": " +
         std::string(detail);
}

struct Invocation {
  std::string id;             // the whole command id, e.g. "plugin:window|minimize" or "greet"
  std::string command;        // the command name: after "plugin:<facility>|", or the bare name
  Json args = Json::object(); // the named arguments sent by the page
  std::optional<std::vector<std::uint8_t>> raw_payload;  // bytes sent instead of named arguments
  PageInfo page;
  std::vector<CommandScope> command_scopes;   // the command scopes named by the matching grants
  std::optional<CommandScope> facility_scope; // the scope of the command's own facility, when any
  Reply reply;
};

}  // namespace zeko

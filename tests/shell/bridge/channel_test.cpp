/*
 * Drives a Channel from message text to page reply, with fake facilities and a fake application
 * handler behind it. A message passes three gates in turn: key and shape, or it is dropped; the
 * access check, or it is rejected with its whole id; then a handler, or it fails as not found. The
 * fakes record the calls that reach them, so a test can also show that a refused message reached
 * none. A call's Reply can be copied and answered later, and the record holds such a copy, which
 * matters for when a call counts as let go.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "base/base64.hpp"
#include "bridge/channel.hpp"

namespace zeko::bridge {
namespace {

// Must end in something other than "0", because the wrong-key test replaces the last digit with
// "0".
constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// The URL lies under the origin that the fixture gives to the authority, so calls from this page
// count as local.
const PageInfo kLocalPage{"main", "main", "http://zeko.localhost/"};

// Records the calls it gets and answers as told.
class FakeFacility {
 public:
  explicit FakeFacility(std::string name) : name_(std::move(name)) {}
  std::string_view name() const { return name_; }
  bool handle(Invocation& call) {
    // The recorded copy includes the reply, so an unanswered call stays open until this vector is
    // cleared.
    calls.push_back(call);
    // Without an answer function the call is resolved with "done" and the comma expression yields
    // true, meaning handled. A function set by a test takes over both the reply and the result.
    return answer ? answer(call) : (call.reply.resolve("done"), true);
  }

  std::vector<Invocation> calls;
  std::function<bool(Invocation&)> answer;

 private:
  std::string name_;
};

class ChannelTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, so authority_ is ready when channel_
  // receives it. The first callback finds a facility by name and the second stands for the
  // application. Either one returns false to say that it does not know the command, which the
  // channel turns into a "not found" failure.
  ChannelTest()
      : authority_(acl::resolve_main_capability(), "http://zeko.localhost"),
        channel_(std::string(kKey), authority_,
                 [this](std::string_view name, Invocation& call) {
                   for (auto* f : {&window_, &http_, &opener_}) {
                     if (f->name() == name) return f->handle(call);
                   }
                   return false;
                 },
                 [this](Invocation& call) {
                   // Recorded before the command is checked, so an empty app_calls_ proves that
                   // the message never got this far.
                   app_calls_.push_back(call);
                   if (call.command != "greet") return false;
                   call.reply.resolve("hello");
                   return true;
                 }) {}

  // Sends a message and returns every reply the sink got, with the bytes' text beside it as the
  // platform adds it.
  std::vector<Json> send(const std::string& text, const PageInfo& page = kLocalPage) {
    // The sink refers to this local vector, so send fits only calls that are answered before
    // on_message returns. Tests that keep a reply open call on_message themselves, with a vector
    // that lives long enough.
    std::vector<Json> replies;
    channel_.on_message(text, page, [&](PageReply reply) {
      Json parsed = Json::parse(reply.json);
      if (reply.bytes_base64) {
        // One piece becomes a plain string and several become an array, so small answers can be
        // compared with a single text such as "AP8Q".
        parsed["bytes"] = reply.bytes_base64->size() == 1 ? Json(reply.bytes_base64->front()) : Json(*reply.bytes_base64);
      }
      replies.push_back(std::move(parsed));
    });
    return replies;
  }

  // Builds a well-formed message by default; a test passes another payload or key to change just
  // that part. The null options count as absent options and are accepted.
  static std::string message(std::string_view cmd, Json payload = Json::object(), std::string_view key = kKey) {
    return Json{{"key", key}, {"cmd", cmd}, {"callback", 1}, {"error", 2}, {"payload", payload}, {"options", nullptr}}.dump();
  }

  static Json failure(std::string text) { return {{"ok", false}, {"error", std::move(text)}}; }

  std::size_t facility_calls() const { return window_.calls.size() + http_.calls.size() + opener_.calls.size(); }

  FakeFacility window_{"window"};
  FakeFacility http_{"http"};
  FakeFacility opener_{"opener"};
  std::vector<Invocation> app_calls_;
  acl::Authority authority_;
  Channel channel_;
};

// A dropped message still gets exactly one reply, and it gives no reason.
const Json kDropped = {{"dropped", true}};

TEST_F(ChannelTest, DropsWrongKeysAndMalformedMessages) {
  std::string wrong_last(kKey);
  // Differs from the right key in the last digit only, so a comparison that stops early would
  // accept it. The next case is one digit short, for the same reason.
  wrong_last.back() = '0';
  const std::string wrong_key[] = {message("plugin:window|minimize", {}, wrong_last),
                                   message("plugin:window|minimize", {}, kKey.substr(1)),
                                   message("plugin:window|minimize", {}, ""),
                                   message("greet", {{"name", "x"}}, "nope")};
  for (const auto& m : wrong_key) {
    SCOPED_TRACE(m);
    EXPECT_EQ(send(m), std::vector<Json>{kDropped});
  }

  const std::string k = std::string(kKey);
  // Each text breaks one rule of the message shape. Callback ids must be whole numbers that fit 32
  // bits: 4294967296 is one too many, while 4294967295 is accepted in a later test. Unknown fields
  // are refused, and so are raw bytes sent together with a payload.
  const std::string malformed[] = {
      "",
      "not json",
      "[]",
      R"({"cmd": "greet", "callback": 1, "error": 2})",                                       // no key
      R"({"key": ")" + k + R"(", "callback": 1, "error": 2})",                                 // no cmd
      R"({"key": ")" + k + R"(", "cmd": "", "callback": 1, "error": 2})",
      R"({"key": ")" + k + R"(", "cmd": 5, "callback": 1, "error": 2})",
      R"({"key": ")" + k + R"(", "cmd": "greet", "error": 2})",                                // no callback
      R"({"key": ")" + k + R"(", "cmd": "greet", "callback": -1, "error": 2})",
      R"({"key": ")" + k + R"(", "cmd": "greet", "callback": 1.5, "error": 2})",
      R"({"key": ")" + k + R"(", "cmd": "greet", "callback": 4294967296, "error": 2})",
      R"({"key": ")" + k + R"(", "cmd": "greet", "callback": "1", "error": 2})",
      R"({"key": ")" + k + R"(", "cmd": "greet", "callback": 1, "error": 2, "payload": [1]})",
      R"({"key": ")" + k + R"(", "cmd": "greet", "callback": 1, "error": 2, "payload": "x"})",
      R"({"key": ")" + k + R"(", "cmd": "greet", "callback": 1, "error": 2, "options": 3})",
      R"({"key": ")" + k + R"(", "cmd": "greet", "callback": 1, "error": 2, "extra": 1})",
      R"({"key": ")" + k + R"(", "cmd": "greet", "callback": 1, "error": 2, "raw": "%%%%"})",
      // The channel's own bytes are strict base64: no white space, no padding left out.
      R"({"key": ")" + k + R"(", "cmd": "greet", "callback": 1, "error": 2, "raw": " AQID"})",
      R"({"key": ")" + k + R"(", "cmd": "greet", "callback": 1, "error": 2, "raw": "AQI"})",
      R"({"key": ")" + k + R"(", "cmd": "greet", "callback": 1, "error": 2, "raw": "AA==", "payload": {}})",
      R"({"key": [")" + k + R"("], "cmd": "greet", "callback": 1, "error": 2})",
  };
  for (const auto& m : malformed) {
    SCOPED_TRACE(m);
    EXPECT_EQ(send(m), std::vector<Json>{kDropped});
  }
  // Every message above carried a bad key or shape, so nothing may have reached a handler.
  EXPECT_EQ(facility_calls(), 0u);
  EXPECT_TRUE(app_calls_.empty());
}

TEST_F(ChannelTest, RefusedCommandsRejectWithTheWholeId) {
  // Besides commands without a grant, the list has an unknown facility, an id without a command
  // part and one that differs only in case. All get the same refusal, which repeats the id as it
  // was sent.
  for (const char* id : {"plugin:window|unmaximize", "plugin:window|set_title", "plugin:opener|open_path",
                         "plugin:nothing|x", "plugin:window", "plugin:Window|minimize"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(send(message(id)), std::vector<Json>{failure(std::string("Command ") + id + " not allowed by ACL")});
  }
  // This URL begins with the local origin's text, but its host goes on. Comparing prefixes would
  // take it for a local page.
  const PageInfo remote{"main", "main", "http://zeko.localhost.evil/"};
  EXPECT_EQ(send(message("plugin:window|minimize"), remote),
            std::vector<Json>{failure("Command plugin:window|minimize not allowed by ACL")});
  // Application commands carry no "plugin:" prefix and are still closed to a page of another
  // origin.
  EXPECT_EQ(send(message("greet", {{"name", "x"}}), remote),
            std::vector<Json>{failure("Command greet not allowed by ACL")});
  EXPECT_EQ(facility_calls(), 0u);
  EXPECT_TRUE(app_calls_.empty());
}

TEST_F(ChannelTest, GrantedCallsReachTheFacilityWithTheirScopes) {
  EXPECT_EQ(send(message("plugin:http|fetch", {{"url", "https://a.invalid/"}})),
            (std::vector<Json>{{{"ok", true}, {"value", "done"}}}));
  ASSERT_EQ(http_.calls.size(), 1u);
  const Invocation& fetch = http_.calls[0];
  EXPECT_EQ(fetch.id, "plugin:http|fetch");
  EXPECT_EQ(fetch.command, "fetch");
  EXPECT_EQ(fetch.args, (Json{{"url", "https://a.invalid/"}}));
  EXPECT_FALSE(fetch.raw_payload);
  EXPECT_EQ(fetch.page.url, kLocalPage.url);
  // The two kinds of scope arrive separately: fetch has one command scope with two URL patterns
  // and no facility scope, while the opener call below has a facility scope with four allowed
  // entries.
  ASSERT_EQ(fetch.command_scopes.size(), 1u);
  EXPECT_EQ(fetch.command_scopes[0].allow, (std::vector<Json>{{{"url", "http://**"}}, {{"url", "https://**"}}}));
  EXPECT_FALSE(fetch.facility_scope);

  send(message("plugin:opener|open_url", {{"url", "mailto:a@b.invalid"}}));
  ASSERT_EQ(opener_.calls.size(), 1u);
  ASSERT_TRUE(opener_.calls[0].facility_scope);
  EXPECT_EQ(opener_.calls[0].facility_scope->allow.size(), 4u);

  // A null payload is an empty argument object.
  send(message("plugin:window|start_dragging", nullptr));
  ASSERT_EQ(window_.calls.size(), 1u);
  EXPECT_EQ(window_.calls[0].args, Json::object());
}

TEST_F(ChannelTest, UnknownCommandsFailNotFoundWithTheCommandName) {
  // The command is granted, but the facility itself declines it. The failure then names only the
  // part after the bar, unlike a refusal by the access check.
  window_.answer = [](Invocation&) { return false; };
  EXPECT_EQ(send(message("plugin:window|minimize")), std::vector<Json>{failure("Command minimize not found")});
  // This command passes the access check, but the fixture has no facility called "tray", so the
  // lookup falls through to false.
  EXPECT_EQ(send(message("plugin:tray|new")), std::vector<Json>{failure("Command new not found")});
  EXPECT_EQ(send(message("nope")), std::vector<Json>{failure("Command nope not found")});
  // The page is a foreign one, yet the answer is "not found" and not "not allowed by ACL": this
  // command gets past the access check from there too.
  EXPECT_EQ(send(message(acl::kChannelDataCommand), {"main", "main", "https://example.invalid/"}),
            std::vector<Json>{failure("Command fetch not found")});
}

TEST_F(ChannelTest, ApplicationCommandsGoToTheHandler) {
  EXPECT_EQ(send(message("greet", {{"name", "Amina"}})), (std::vector<Json>{{{"ok", true}, {"value", "hello"}}}));
  ASSERT_EQ(app_calls_.size(), 1u);
  EXPECT_EQ(app_calls_[0].command, "greet");
  EXPECT_EQ(app_calls_[0].args, (Json{{"name", "Amina"}}));
  // Scopes come with facility commands; an application command gets an empty list.
  EXPECT_TRUE(app_calls_[0].command_scopes.empty());
}

TEST_F(ChannelTest, BytesTravelAsBase64BothWays) {
  http_.answer = [](Invocation& call) {
    call.reply.resolve_bytes({0x00, 0xFF, 0x10});
    return true;
  };
  // The callback ids are the two ends of the accepted range, 4294967295 and 0. "AQID" holds the
  // bytes 1, 2, 3, and the answer 00 FF 10 comes back as "AP8Q". As raw bytes replace the payload,
  // the arguments are an empty object.
  const std::string text = Json{{"key", kKey}, {"cmd", "plugin:http|fetch_send"}, {"callback", 4294967295u},
                                {"error", 0}, {"raw", "AQID"}}.dump();
  EXPECT_EQ(send(text), (std::vector<Json>{{{"ok", true}, {"bytes", "AP8Q"}}}));
  ASSERT_EQ(http_.calls.size(), 1u);
  EXPECT_EQ(http_.calls[0].raw_payload, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(http_.calls[0].args, Json::object());
}

TEST_F(ChannelTest, LargeBytesGoOutInPiecesOfTheirOwn) {
  std::vector<std::uint8_t> bytes(500000);
  // Without the i / 251 term the pattern would repeat every 256 bytes. Two full pieces of 196608
  // bytes, which is 768 times 256, would then be equal, and a swap would go unseen.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  http_.answer = [&bytes](Invocation& call) {
    call.reply.resolve_bytes(bytes);
    return true;
  };
  std::vector<PageReply> replies;
  channel_.on_message(message("plugin:http|fetch_read_body"), kLocalPage, [&](PageReply r) { replies.push_back(std::move(r)); });
  ASSERT_EQ(replies.size(), 1u);
  ASSERT_TRUE(replies[0].bytes_base64);
  const auto& pieces = *replies[0].bytes_base64;
  // A piece of at most 262144 characters holds 196608 bytes, so 500000 bytes need three: two full
  // ones and 106784 bytes more.
  ASSERT_EQ(pieces.size(), 3u);
  std::vector<std::uint8_t> joined;
  for (const auto& piece : pieces) {
    EXPECT_LE(piece.size(), 256u << 10);
    const auto decoded = base::base64_decode_strict(piece);  // each piece is whole base64 of its own
    ASSERT_TRUE(decoded);
    joined.insert(joined.end(), decoded->begin(), decoded->end());
  }
  EXPECT_EQ(joined, bytes);
}

TEST_F(ChannelTest, AnswersOnceAndFromAnyThread) {
  std::optional<Reply> kept;
  http_.answer = [&](Invocation& call) {
    // The copy outlives the handler. Returning true without an answer only says that the call was
    // taken.
    kept = call.reply;
    return true;
  };
  std::vector<std::string> replies;
  std::mutex mutex;
  channel_.on_message(message("plugin:http|fetch"), kLocalPage, [&](PageReply r) {
    // The sink runs on whichever thread answers, so the vector is guarded.
    std::lock_guard lock(mutex);
    replies.push_back(std::move(r.json));
  });
  EXPECT_TRUE(replies.empty());
  ASSERT_TRUE(kept);
  std::thread([&] {
    // The first answer wins: the resolve that follows must have no effect, hence the single reply
    // expected below.
    kept->reject("url not allowed on the configured scope: x");
    kept->resolve("late");
  }).join();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(Json::parse(replies[0]), failure("url not allowed on the configured scope: x"));
}

TEST_F(ChannelTest, ACallLetGoWithoutAnAnswerFails) {
  http_.answer = [](Invocation&) { return true; };  // takes the call, then drops it
  std::vector<Json> dropped;
  channel_.on_message(message("plugin:http|fetch"), kLocalPage, [&](PageReply r) { dropped.push_back(Json::parse(r.json)); });
  EXPECT_TRUE(dropped.empty()) << "the facility's record of the call keeps it open";
  // Destroys the last copy of the reply, and that is what makes the channel send the failure for
  // an unanswered call.
  http_.calls.clear();
  EXPECT_EQ(dropped, std::vector<Json>{failure(std::string(kUnanswered))});

  std::optional<Reply> kept;
  http_.answer = [&](Invocation& call) {
    kept = call.reply;
    return true;
  };
  std::vector<Json> replies;
  channel_.on_message(message("plugin:http|fetch"), kLocalPage, [&](PageReply r) { replies.push_back(Json::parse(r.json)); });
  EXPECT_TRUE(replies.empty()) << "a kept copy keeps the call open";
  kept->resolve("done");
  // Two copies exist, this one and the one in the facility's record. Both have to go before the
  // count below can show that letting go adds no second reply.
  kept.reset();
  http_.calls.clear();
  ASSERT_EQ(replies.size(), 1u) << "an answered call is not answered again when let go";
  EXPECT_EQ(replies[0], (Json{{"ok", true}, {"value", "done"}}));
}

TEST_F(ChannelTest, RepliesAreAsciiJsonWhateverTheValue) {
  window_.answer = [](Invocation& call) {
    // The stray byte 0xFF is not valid UTF-8 and must come back as U+FFFD, the bytes EF BF BD,
    // rather than make the reply fail. The other characters survive the trip as escapes.
    call.reply.resolve(std::string("\xD9\x85\xE2\x80\xA8 \xFF"));  // Arabic letter, U+2028, a stray byte
    return true;
  };
  std::string raw;
  channel_.on_message(message("plugin:window|title"), kLocalPage, [&](PageReply r) { raw = std::move(r.json); });
  // The loop variable is unsigned because a signed char above 0x7F would be negative and pass the
  // comparison.
  for (const unsigned char c : raw) EXPECT_LT(c, 0x80);
  EXPECT_EQ(Json::parse(raw)["value"], "\xD9\x85\xE2\x80\xA8 \xEF\xBF\xBD");
}

}  // namespace
}  // namespace zeko::bridge

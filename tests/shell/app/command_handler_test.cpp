/*
 * Runs the application's command handler on invocations made by hand and looks at both sides of
 * its response: the return value, which tells whether it took the command, and the reply, which a
 * callback catches. One helper does each run and hands back what it saw.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/command_handler.hpp"

namespace zeko::app {
namespace {

struct Outcome {
  bool taken = false;
  bool left_open = false;  // the handler gave no answer of its own
  std::optional<ReplyValue> reply;
};

Outcome call(const std::string& name, Json args, std::optional<std::vector<std::uint8_t>> raw = std::nullopt) {
  Outcome out;
  Invocation inv;
  inv.id = inv.command = name;
  inv.args = std::move(args);
  inv.raw_payload = std::move(raw);
  // The callback writes into a local of this function, so an answer counts only if it comes before
  // the function returns.
  inv.reply = Reply([&out](ReplyValue v) { out.reply = std::move(v); });
  out.taken = command_handler(inv);
  // Read while the invocation still exists, so it shows what the handler did by itself.
  out.left_open = !inv.reply.answered();
  return out;
}

TEST(CommandHandler, GreetResolvesWithTheName) {
  const Outcome out = call("greet", {{"name", "Yacine"}});
  ASSERT_TRUE(out.taken);
  ASSERT_TRUE(out.reply);
  ASSERT_EQ(out.reply->kind, ReplyValue::Kind::Value);
  ASSERT_TRUE(out.reply->value.is_string());
  EXPECT_NE(out.reply->value.get<std::string>().find("Yacine"), std::string::npos);
}

TEST(CommandHandler, GreetRejectsWithoutAStringName) {
  const struct {
    const char* why;
    Json args;
    std::optional<std::vector<std::uint8_t>> raw;
  } cases[] = {
      {"missing", Json::object(), std::nullopt},
      {"a number", {{"name", 7}}, std::nullopt},
      {"null", {{"name", nullptr}}, std::nullopt},
      {"not an object", Json::array({"Yacine"}), std::nullopt},
      {"raw bytes", Json::object(), std::vector<std::uint8_t>{1, 2, 3}},
  };
  for (const auto& c : cases) {
    const Outcome out = call("greet", c.args, c.raw);
    ASSERT_TRUE(out.taken) << c.why;
    ASSERT_TRUE(out.reply) << c.why;
    ASSERT_EQ(out.reply->kind, ReplyValue::Kind::Failure) << c.why;
    const std::string text = out.reply->value.get<std::string>();
    // The failure text has to name both the argument and the command, whichever way the name was
    // unusable.
    EXPECT_NE(text.find("name"), std::string::npos) << c.why << ": " << text;
    EXPECT_NE(text.find("greet"), std::string::npos) << c.why << ": " << text;
  }
}

TEST(CommandHandler, OtherNamesAreLeftUnanswered) {
  // Names match exactly: another case, a trailing space or an empty name is not greet.
  for (const char* name : {"Greet", "greet ", "hello", ""}) {
    const Outcome out = call(name, {{"name", "x"}});
    EXPECT_FALSE(out.taken) << name;
    EXPECT_TRUE(out.left_open) << name;
  }
}

}  // namespace
}  // namespace zeko::app

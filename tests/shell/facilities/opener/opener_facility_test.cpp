/*
 * Drives the opener facility through `handle` with a fake host, and checks both the reply to the
 * page and what reached the platform opener. Each call carries the facility scope from the real
 * permission tables unless a test removes it, so the URL cases also pin those tables. The host
 * must be set up on the facility before the first call, which the fixture's constructor does.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "acl/permissions.hpp"
#include "base/worker_pool.hpp"
#include "context/app_context.hpp"
#include "facilities/opener/opener_facility.hpp"
#include "platform/opener.hpp"
#include "platform/window.hpp"

namespace zeko::facilities {
namespace {

class RecordingOpener final : public platform::Opener {
 public:
  void open_url(const std::string& url) override {
    // Throws before recording, so a failed open leaves `opened` unchanged. The exception's text is
    // what the page is expected to receive as the failure.
    if (fail) throw std::runtime_error("no handler for " + url);
    opened.push_back(url);
  }
  std::vector<std::string> opened;
  bool fail = false;
};

class NoWindows final : public platform::WindowRegistry {
 public:
  platform::Window* find(std::string_view) override { return nullptr; }
};

class FakeHost final : public FacilityHost {
 public:
  const context::AppContext& context() const override { return context_; }
  std::filesystem::path local_app_data_dir() const override { throw std::runtime_error("not here"); }
  base::WorkerPool& workers() override { return workers_; }
  platform::WindowRegistry& windows() override { return windows_; }
  platform::Opener& opener() override { return opener_; }
  std::shared_ptr<const platform::ProxyResolver> proxy_resolver() override { return nullptr; }

  // Public so that tests can read `opened` and switch `fail` on while the facility holds the host.
  RecordingOpener opener_;

 private:
  context::AppContext context_;
  base::WorkerPool workers_{1};
  NoWindows windows_;
};

struct Answer {
  std::optional<ReplyValue> value;
};

// A call as the dispatcher hands it over: the opener's facility scope from the real tables.
Invocation call(std::string command, Json args, Answer& answer) {
  // Resolved once for the whole test program. `at` throws if the tables have no `opener` entry,
  // which fails the test rather than running it without a scope.
  static const CommandScope opener_scope = acl::resolve_main_capability().facility_scopes.at("opener");
  Invocation inv;
  // The id has to be built before the next line moves `command` away.
  inv.id = "plugin:opener|" + command;
  inv.command = std::move(command);
  inv.args = std::move(args);
  inv.facility_scope = opener_scope;
  // The reply writes through a reference, so the caller's `answer` must outlive the invocation.
  inv.reply = Reply([&answer](ReplyValue v) { answer.value = std::move(v); });
  return inv;
}

class OpenerFacilityTest : public ::testing::Test {
 protected:
  OpenerFacilityTest() { facility_->setup(host_); }

  // For commands that must be taken and answered before `handle` returns. It uses `EXPECT_TRUE`
  // because gtest's `ASSERT_` macros cannot be used in a function that returns a value.
  Answer run(std::string command, Json args) {
    Answer answer;
    Invocation inv = call(std::move(command), std::move(args), answer);
    EXPECT_TRUE(facility_->handle(inv));
    EXPECT_TRUE(answer.value);
    return answer;
  }

  // Gives an empty string for a missing or successful answer, so a comparison with an expected
  // text fails cleanly instead of reading an absent value.
  static std::string failure_text(const Answer& a) {
    return a.value && a.value->kind == ReplyValue::Kind::Failure ? a.value->value.get<std::string>() : "";
  }

  FakeHost host_;
  FacilityPtr facility_ = make_opener_facility(true);
};

TEST_F(OpenerFacilityTest, OpensUrlsInsideTheScopeOnly) {
  struct Row { const char* url; bool opened; };
  const Row rows[] = {
      {"https://example.invalid/a/b?c#d", true},
      {"http://example.invalid", true},
      {"mailto:office@example.invalid", true},
      {"tel:+213210000000", true},
      {"ftp://example.invalid/", false},
      {"HTTPS://example.invalid/", false},  // letter case is significant
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https:/example.invalid", false},
      {" https://example.invalid/", false},
      {"", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.url);
    // The rows share one host, so an earlier row's URL would otherwise still be in the list.
    host_.opener_.opened.clear();
    const Answer a = run("open_url", {{"url", r.url}});
    if (r.opened) {
      EXPECT_EQ(a.value->kind, ReplyValue::Kind::Value);
      EXPECT_EQ(host_.opener_.opened, std::vector<std::string>{r.url});
    } else {
      EXPECT_EQ(failure_text(a), std::string("Not allowed to open url ") + r.url);
      EXPECT_TRUE(host_.opener_.opened.empty());
    }
  }
}

TEST_F(OpenerFacilityTest, DeniedPatternsGoFirstAndCommandScopesCount) {
  Answer answer;
  Invocation inv = call("open_url", {{"url", "https://blocked.invalid/x"}}, answer);
  // The facility scope from `call` allows this https URL, as the table test shows, so the refusal
  // must come from the deny list of the command scope.
  inv.command_scopes.push_back({{}, {{{"url", "https://blocked.invalid/*"}}}});
  ASSERT_TRUE(facility_->handle(inv));
  EXPECT_EQ(failure_text(answer), "Not allowed to open url https://blocked.invalid/x");

  Answer only_command_scope;
  Invocation custom = call("open_url", {{"url", "sms:123"}}, only_command_scope);
  custom.facility_scope.reset();
  // With the facility scope gone, `sms:*` alone can allow the URL. The string and the numeric
  // `url` beside it must be passed over without spoiling the usable entry.
  custom.command_scopes.push_back({{{{"url", "sms:*"}}, "not an object", {{"url", 5}}}, {}});
  ASSERT_TRUE(facility_->handle(custom));
  EXPECT_EQ(only_command_scope.value->kind, ReplyValue::Kind::Value);
  EXPECT_EQ(host_.opener_.opened, std::vector<std::string>{"sms:123"});

  Answer no_scope;
  Invocation bare = call("open_url", {{"url", "https://example.invalid/"}}, no_scope);
  bare.facility_scope.reset();
  ASSERT_TRUE(facility_->handle(bare));
  EXPECT_EQ(failure_text(no_scope), "Not allowed to open url https://example.invalid/");
}

TEST_F(OpenerFacilityTest, RejectsBadArgumentsAndHandlerFailures) {
  EXPECT_EQ(failure_text(run("open_url", Json::object())), "invalid arguments for command open_url: key url: missing");
  EXPECT_EQ(failure_text(run("open_url", {{"url", 5}})),
            "invalid arguments for command open_url: key url: must be a string, got number");
  // The URL is inside the scope, so the call gets as far as the opener and its exception becomes
  // the rejection.
  host_.opener_.fail = true;
  EXPECT_EQ(failure_text(run("open_url", {{"url", "https://example.invalid/"}})),
            "no handler for https://example.invalid/");
  EXPECT_FALSE(failure_text(run("reveal_item_in_dir", {{"path", "/tmp"}})).empty());
}

TEST_F(OpenerFacilityTest, LeavesOtherCommandsToTheNotFoundRule) {
  Answer answer;
  Invocation inv = call("open_path", {{"path", "/tmp"}}, answer);
  // A false return must leave the reply unanswered, since the not-found answer is then up to the
  // caller.
  EXPECT_FALSE(facility_->handle(inv));
  EXPECT_FALSE(answer.value);
  EXPECT_TRUE(host_.opener_.opened.empty());
}

TEST(OpenerFacility, AddsTheLinkClickScriptOnlyWhenAsked) {
  EXPECT_EQ(make_opener_facility(true)->name(), "opener");
  EXPECT_EQ(make_opener_facility(true)->page_scripts(), std::vector<std::string>{link_click_script()});
  EXPECT_TRUE(make_opener_facility(false)->page_scripts().empty());
}

}  // namespace
}  // namespace zeko::facilities

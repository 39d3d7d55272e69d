/*
 * Drives the window facility against fake windows that log each control call and hold a little
 * state. `call` builds an invocation from the page in `main`, runs it, and returns the reply
 * together with a snapshot of the main window's log at the moment the answer was given. That
 * snapshot makes the order of answer and action visible, which the close test needs. The fixture
 * opens two windows, so a test can tell the page's own window from one named by `label`.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "base/worker_pool.hpp"
#include "context/app_context.hpp"
#include "facilities/window/window_facility.hpp"
#include "platform/window.hpp"

namespace zeko::facilities {
namespace {

// A window that records what it is asked to do.
class FakeWindow final : public platform::Window {
 public:
  explicit FakeWindow(std::string label) : label_(std::move(label)) {}
  std::vector<std::string> calls;
  bool maximized = false;
  bool resizable = true;

  std::string label() const override { return label_; }
  void minimize() override { calls.push_back("minimize"); }
  void unminimize() override { calls.push_back("unminimize"); }
  // Maximizing changes the flag as well as the log, so tests can check the resulting state and not
  // just the request.
  void maximize() override { calls.push_back("maximize"); maximized = true; }
  void unmaximize() override { calls.push_back("unmaximize"); maximized = false; }
  void toggle_maximize() override { calls.push_back("toggle_maximize"); maximized = !maximized; }
  void close() override { calls.push_back("close"); }
  void start_dragging() override { calls.push_back("start_dragging"); }
  bool is_maximized() const override { return maximized; }
  bool is_minimized() const override { return false; }
  bool is_fullscreen() const override { return false; }
  bool is_focused() const override { return true; }
  bool is_decorated() const override { return false; }
  bool is_resizable() const override { return resizable; }
  bool is_visible() const override { return true; }
  std::string title() const override { return "zeko:" + label_; }
  // Inner and outer sizes and positions all differ, so a query that read the wrong one would give
  // a wrong number: 1280 against 1282 in width, 321 against 320 in x.
  platform::Size inner_size() const override { return {1280, 820}; }
  platform::Size outer_size() const override { return {1282, 822}; }
  platform::Position inner_position() const override { return {321, 131}; }
  platform::Position outer_position() const override { return {320, 130}; }
  double scale_factor() const override { return 1.5; }

 private:
  std::string label_;
};

class FakeHost final : public FacilityHost, public platform::WindowRegistry {
 public:
  // `std::less<>` lets `find` look up a `string_view` without building a string. Map nodes do not
  // move, so the pointers handed out stay valid while the window is in the map.
  std::map<std::string, FakeWindow, std::less<>> open;
  const context::AppContext& context() const override { return ctx_; }
  std::filesystem::path local_app_data_dir() const override { return "/nonexistent"; }
  // Throws, so a window command that reached for the worker pool would show up in the test.
  base::WorkerPool& workers() override { throw std::logic_error("no workers here"); }
  // The host is its own registry, which leads the facility back to `find` and the `open` map.
  platform::WindowRegistry& windows() override { return *this; }
  platform::Opener& opener() override { throw std::logic_error("no opener here"); }
  std::shared_ptr<const platform::ProxyResolver> proxy_resolver() override { return nullptr; }
  platform::Window* find(std::string_view label) override {
    const auto it = open.find(label);
    return it == open.end() ? nullptr : &it->second;
  }

 private:
  context::AppContext ctx_;
};

// Keeps apart the two ways a command can go unanswered: `handled` is what the facility returned,
// `left_open` whether its reply was still unused afterwards.
struct Result {
  bool handled = false;
  bool left_open = false;  // the facility gave no answer of its own
  std::optional<ReplyValue> reply;
  std::vector<std::string> calls_at_reply;  // what the main window had been asked when the answer left
};

class WindowFacilityTest : public testing::Test {
 protected:
  void SetUp() override {
    host.open.emplace("main", FakeWindow("main"));
    host.open.emplace("other", FakeWindow("other"));
    facility->setup(host);
  }

  // The reply lambda writes into the local `r`, so this works only for answers given before
  // `handle` returns. An answer sent later would write to a result that no longer exists.
  Result call(const std::string& command, Json args = Json::object()) {
    Result r;
    Invocation inv;
    inv.id = "plugin:window|" + command;
    inv.command = command;
    inv.args = std::move(args);
    inv.page = {"main", "main", "http://zeko.localhost/"};
    inv.reply = Reply([&r, this](ReplyValue v) {
      r.reply = std::move(v);
      // Copied here rather than after `handle`, since by then the log would also hold what was
      // done after the answer.
      r.calls_at_reply = main().calls;
    });
    r.handled = facility->handle(inv);
    r.left_open = !inv.reply.answered();
    return r;
  }

  // `at` throws for a label that is not open, so a test that removed the window would fail here.
  FakeWindow& main() { return host.open.at("main"); }
  FakeWindow& other() { return host.open.at("other"); }

  FakeHost host;
  FacilityPtr facility = make_window_facility();
};

TEST_F(WindowFacilityTest, ControlsActOnTheCallingPagesWindowUnlessALabelIsGiven) {
  for (const char* command : {"minimize", "unminimize", "maximize", "unmaximize", "toggle_maximize", "start_dragging"}) {
    // No label is passed, so the target has to come from the invocation's page, whose window is
    // `main`.
    const Result r = call(command);
    ASSERT_TRUE(r.handled) << command;
    ASSERT_TRUE(r.reply) << command;
    EXPECT_EQ(r.reply->kind, ReplyValue::Kind::Value) << command;
    EXPECT_TRUE(r.reply->value.is_null()) << command;
  }
  EXPECT_EQ(main().calls, (std::vector<std::string>{"minimize", "unminimize", "maximize", "unmaximize",
                                                    "toggle_maximize", "start_dragging"}));
  call("minimize", {{"label", "other"}});
  EXPECT_EQ(other().calls, std::vector<std::string>{"minimize"});
  // Still the six calls from the loop: the labelled call went to the other window alone.
  EXPECT_EQ(main().calls.size(), 6u);
}

TEST_F(WindowFacilityTest, CloseAnswersBeforeTheWindowGoes) {
  const Result r = call("close", {{"label", "main"}});
  ASSERT_TRUE(r.reply);
  // An empty log at reply time and a `close` entry afterwards prove the order. The other way
  // round, the page could be gone before its answer arrived.
  EXPECT_TRUE(r.calls_at_reply.empty());
  EXPECT_EQ(main().calls, std::vector<std::string>{"close"});
}

TEST_F(WindowFacilityTest, DoublePressToggleOnlyForAResizableWindow) {
  call("internal_toggle_maximize");
  EXPECT_TRUE(main().maximized);
  call("internal_toggle_maximize");
  EXPECT_FALSE(main().maximized);
  main().resizable = false;
  // The command is still answered for a window that cannot be resized; it just leaves the state
  // alone.
  const Result r = call("internal_toggle_maximize");
  EXPECT_TRUE(r.reply);
  EXPECT_FALSE(main().maximized);
}

TEST_F(WindowFacilityTest, QueriesAnswerWithJsonValues) {
  // Set directly, so `is_maximized` must report the window's current state, with no earlier
  // command involved.
  main().maximized = true;
  const std::pair<const char*, Json> cases[] = {
      {"is_maximized", true},
      {"is_minimized", false},
      {"is_decorated", false},
      {"is_resizable", true},
      {"title", "zeko:main"},
      {"inner_size", {{"width", 1280}, {"height", 820}}},
      {"outer_size", {{"width", 1282}, {"height", 822}}},
      {"inner_position", {{"x", 321}, {"y", 131}}},
      {"outer_position", {{"x", 320}, {"y", 130}}},
      {"scale_factor", 1.5},
  };
  for (const auto& [command, expected] : cases) {
    const Result r = call(command);
    ASSERT_TRUE(r.reply) << command;
    EXPECT_EQ(r.reply->value, expected) << command;
  }
  EXPECT_EQ(call("title", {{"label", "other"}}).reply->value, "zeko:other");
}

TEST_F(WindowFacilityTest, UnknownCommandsAreNotTakenAndMissingWindowsReject) {
  // `Minimize` shows that command names are matched with their letter case, and the empty name is
  // an unknown command like the others.
  for (const char* command : {"set_title", "create", "destroy", "Minimize", ""}) {
    const Result r = call(command);
    EXPECT_FALSE(r.handled) << command;
    EXPECT_TRUE(r.left_open) << command;
  }
  // A known command with an unknown label is still taken, so the page gets a failure text about
  // its call instead of the not-found answer.
  const Result r = call("minimize", {{"label", "gone"}});
  ASSERT_TRUE(r.handled);
  ASSERT_TRUE(r.reply);
  EXPECT_EQ(r.reply->kind, ReplyValue::Kind::Failure);
  EXPECT_TRUE(r.reply->value.is_string());
  EXPECT_TRUE(main().calls.empty());
}

}  // namespace
}  // namespace zeko::facilities

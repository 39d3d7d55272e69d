// The shell on a backend without a toolkit: the order of its start, the scripts every page gets,
// the failures at start with their texts and exit code, and the exit event.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/shell.hpp"
#include "app/startup.hpp"
#include "assets/embedded_assets.hpp"
#include "bridge/scripts.hpp"
#include "facilities/opener/opener_facility.hpp"
#include "fake_backend.hpp"
#include "temp_dir.hpp"

namespace zeko::app {
namespace {

namespace fs = std::filesystem;
using test::BackendScript;
using test::fake_backend_factory;

// A facility of the builder that logs its set-up and its exit event, and adds one page script.
class Logged final : public Facility {
 public:
  // The log is held by reference, so it must outlive the facility. The tests declare the script
  // that owns it before the shell.
  Logged(std::string name, std::vector<std::string>& log, bool fails = false)
      : name_(std::move(name)), log_(log), fails_(fails) {}
  std::string_view name() const override { return name_; }
  void setup(FacilityHost&) override {
    // Logged before the throw, so a set-up that fails still leaves its line.
    log_.push_back("set up " + name_);
    if (fails_) throw std::runtime_error("it cannot start");
  }
  bool handle(Invocation&) override { return false; }
  std::vector<std::string> page_scripts() const override { return {"/* " + name_ + " */"}; }
  void on_exit() override { log_.push_back("exit " + name_); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  bool fails_;
};

context::AppContext app_context() { return context::build_app_context(assets::embedded_assets()); }

// The Shell tests' backend: a user folder the fake never writes to.
BackendScript user_backend() {
  BackendScript script;
  script.app_data = "/home/user/.local/share";
  return script;
}

Builder two_facilities(BackendScript& script, bool first_fails = false) {
  Builder builder;
  builder.register_facility(std::make_unique<Logged>("first", script.log, first_fails));
  builder.register_facility(std::make_unique<Logged>("second", script.log));
  return builder;
}

TEST(Shell, SetsUpItsCoreFacilitiesThenTheBuildersInTheirOrder) {
  BackendScript script = user_backend();
  Shell shell(app_context(), two_facilities(script), fake_backend_factory(script));
  EXPECT_EQ(shell.facility_names(),
            (std::vector<std::string_view>{"path", "event", "window", "webview", "app", "resources", "image", "menu",
                                           "__CHANNEL__", "first", "second"}));
  // Only the Logged facilities write set-up lines, so the core ones show in the names above and
  // not here. The backend and the command line must both come before the first set-up.
  EXPECT_EQ(script.log, (std::vector<std::string>{"backend made", "command line", "set up first", "set up second"}));
}

TEST(Shell, GivesEveryPageTheBridgeTheContextsScriptsTheDragRegionThenTheFacilitiesScripts) {
  BackendScript script = user_backend();
  Builder builder = two_facilities(script);
  // The key has to be read before the builder is moved into the shell, since the expected bridge
  // script is made from it.
  const std::string key = builder.launch_key();
  const context::AppContext context = app_context();
  Shell shell(context, std::move(builder), fake_backend_factory(script));
  ASSERT_EQ(shell.run(), 0);

  ASSERT_EQ(script.webviews.size(), 1u);
  const platform::WebviewSetup& page = script.webviews.front();
  std::vector<std::string> expected{bridge::bridge_core_script(key, "main", "main")};
  expected.insert(expected.end(), context.page_scripts.begin(), context.page_scripts.end());
  expected.insert(expected.end(), {bridge::drag_region_script(), "/* first */", "/* second */"});
  // The whole list is compared, so a script that is missing, added or out of place fails the test.
  EXPECT_EQ(page.scripts, expected);
  EXPECT_EQ(page.url, "http://zeko.localhost/");
  EXPECT_EQ(page.message_handler_name, bridge::kMessageHandlerName);
  EXPECT_EQ(page.profile_name, "dz.zeko.desktop");
  EXPECT_EQ(page.profile_parent, "/home/user/.local/share");

  // Without the global script API, the context's scripts are left out and nothing else.
  BackendScript bare = user_backend();
  context::AppContext without = app_context();
  without.config.global_script_api = false;
  Shell bare_shell(std::move(without), two_facilities(bare), fake_backend_factory(bare));
  ASSERT_EQ(bare_shell.run(), 0);
  ASSERT_EQ(bare.webviews.size(), 1u);
  // Four scripts remain: the bridge, the drag region and one for each of the two facilities. The
  // drag region moves up to index 1, where the context's scripts would have started.
  EXPECT_EQ(bare.webviews.front().scripts.size(), 4u);
  EXPECT_EQ(bare.webviews.front().scripts[1], bridge::drag_region_script());
}

TEST(Shell, DeliversTheExitEventToEveryFacilityOnceTheLoopHasEnded) {
  BackendScript script = user_backend();
  Shell shell(app_context(), two_facilities(script), fake_backend_factory(script));
  EXPECT_EQ(shell.run(), 0);
  // Comparing the full log also rules out a second exit event, or one sent before the loop has
  // ended.
  EXPECT_EQ(script.log, (std::vector<std::string>{"backend made", "command line", "set up first", "set up second",
                                                  "loop", "window main", "loop ended", "exit first", "exit second"}));
}

TEST(Shell, AFailedEventHandlerEndsTheRunWithoutTheExitEvent) {
  BackendScript script = user_backend();
  script.handler_fails = true;
  Shell shell(app_context(), two_facilities(script), fake_backend_factory(script));
  testing::internal::CaptureStderr();
  EXPECT_THROW(shell.run(), base::ReportedFailure);
  // The text is thrown away, but the call is needed to end the capture started above.
  testing::internal::GetCapturedStderr();
  // The last line being the window's shows that neither the end of the loop nor any exit event was
  // logged.
  EXPECT_EQ(script.log.back(), "window main");
}

TEST(Shell, AFacilityThatFailsToSetUpEndsTheBuildThere) {
  BackendScript script = user_backend();
  try {
    Shell shell(app_context(), two_facilities(script, true), fake_backend_factory(script));
    // Reached only if the constructor returned without throwing.
    FAIL() << "the shell was built";
  } catch (const base::Failure& failure) {
    // The text is built in layers: the general failure, then the facility by name, then the
    // message of the exception it threw.
    EXPECT_STREQ(failure.what(), "the application cannot run: facility \"first\" failed to set up: it cannot start");
  }
  // The second facility is absent, since the first failure stops the set-up of those after it.
  EXPECT_EQ(script.log, (std::vector<std::string>{"backend made", "command line", "set up first"}));
}

// The whole start-up of the application on the fake backend: its exit code and what it wrote.
struct Outcome {
  // Neither of the codes the tests expect, 0 and 101, so an outcome that was never filled in
  // cannot pass.
  int code = -1;
  std::string err;
};

Outcome run_application_on(BackendScript& script) {
  testing::internal::CaptureStderr();
  Outcome run;
  run.code = run_to_exit_code(0022, fake_backend_factory(script));
  run.err = testing::internal::GetCapturedStderr();
  return run;
}

class Startup : public testing::Test {
 protected:
  // Members are initialised in the order they are declared, and each path is built from the one
  // before, so these three must keep their order. Only the temporary home is made here: a test
  // that needs the folder creates it.
  test::TempDir home_{"zeko-startup"};
  fs::path folder_ = home_.path() / "dz.zeko.desktop";
  fs::path cookies_ = folder_ / ".cookies";
};

TEST_F(Startup, ARunSavesTheCookieJarAtItsExitAndEndsWithZero) {
  fs::create_directories(folder_);
  test::write_text(cookies_, "not a stored jar");  // the start goes on with an empty jar
  BackendScript script;
  script.app_data = home_.path();
  const Outcome run = run_application_on(script);
  EXPECT_EQ(run.code, 0) << run.err;
  // This builder has no Logged facility, so no exit lines follow the end of the loop.
  EXPECT_EQ(script.log.back(), "loop ended");
  // An empty jar is stored as an empty JSON array. The file began with other text, so finding the
  // array proves that it was written at exit.
  EXPECT_EQ(test::read_text(cookies_), "[]");
}

TEST_F(Startup, AFailedEventHandlerExitsWith101AndSavesNothing) {
  fs::create_directories(folder_);
  test::write_text(cookies_, "not a stored jar");
  BackendScript script;
  script.app_data = home_.path();
  script.handler_fails = true;
  const Outcome run = run_application_on(script);
  EXPECT_EQ(run.code, 101);
  EXPECT_NE(run.err.find("an event handler failed"), std::string::npos) << run.err;
  // The starting text is nothing a save would produce, so its survival shows that the jar was not
  // written.
  EXPECT_EQ(test::read_text(cookies_), "not a stored jar");
}

TEST_F(Startup, EveryPageGetsTheOpenersLinkClickScriptLast) {
  BackendScript script;
  script.app_data = home_.path();
  ASSERT_EQ(run_application_on(script).code, 0);
  ASSERT_EQ(script.webviews.size(), 1u);
  EXPECT_EQ(script.webviews.front().scripts.back(), facilities::link_click_script());
}

TEST_F(Startup, AFailureAtStartIsReportedWithItsTextAndExitsWith101) {
  const struct {
    const char* what;
    // Prepares the script and the disk before the run. The case whose function does nothing leaves
    // app_data at its default, and so has no folder to offer.
    std::function<void(BackendScript&)> arrange;
    // Some texts end in a colon and a space because the reason that follows is left out of the
    // comparison, which looks for the text and not for the end of the report.
    std::string text;
    bool loop_ran;
  } cases[] = {
      {"no event loop", [](BackendScript& s) { s.refuse_creation = "no display"; },
       "the application cannot run: the event loop cannot be created: no display", false},
      {"no application-data folder", [](BackendScript&) {},
       "the application cannot run: facility \"http\" failed to set up: cannot find the local application-data "
       "folder: the user's application-data folder cannot be found",
       false},
      {"a plain file for the folder",
       [this](BackendScript& s) {
         s.app_data = home_.path();
         // A plain file where the folder belongs makes creating the folder fail.
         test::write_text(folder_, "");
       },
       "the application cannot run: facility \"http\" failed to set up: cannot create the folder " +
           folder_.string() + " for its owner alone: ",
       false},
      {"a cookie file that cannot be opened",
       [this](BackendScript& s) {
         s.app_data = home_.path();
         // Creates a directory under the name of the cookie file, so it cannot be opened as a
         // file.
         fs::create_directories(cookies_);
       },
       "the application cannot run: facility \"http\" failed to set up: cannot open the cookie file " +
           cookies_.string() + ": ",
       false},
      {"no window",
       [this](BackendScript& s) {
         s.app_data = home_.path();
         // The folder is usable in this case, so every set-up succeeds and the failure comes only
         // once the loop is running. That is why it alone expects the loop to have run.
         s.refuse_window = "the webview cannot be made";
       },
       "Failed to setup app: the webview cannot be made", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one home, so each must clear what the last one left: the plain file from one
    // case would stop the next from creating its directories.
    fs::remove_all(folder_);
    BackendScript script;
    c.arrange(script);
    const Outcome run = run_application_on(script);
    EXPECT_EQ(run.code, 101);
    EXPECT_NE(run.err.find("zeko: failure on thread \"main\" at "), std::string::npos) << run.err;
    // The closing bracket, colon and line break end the first line of the report, so the expected
    // text must begin right at the start of the next line.
    EXPECT_NE(run.err.find("):\n" + c.text), std::string::npos) << run.err;
    // The count matches whole entries, so the line for the end of the loop is not mistaken for its
    // start.
    EXPECT_EQ(std::count(script.log.begin(), script.log.end(), "loop"), c.loop_ran ? 1 : 0);
    // No case gets as far as a window, not even the one where the loop ran.
    EXPECT_EQ(std::count(script.log.begin(), script.log.end(), "window main"), 0);
  }
}

}  // namespace
}  // namespace zeko::app

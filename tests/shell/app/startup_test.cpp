#include <gtest/gtest.h>
#include <pthread.h>

#include <limits>
#include <stdexcept>

#include "app/startup.hpp"
#include "base/failure.hpp"
#include "base/thread_name.hpp"

namespace zeko::app {
namespace {

using base::current_thread_name;
using base::Failure;
using base::ReportedFailure;

// What the context thread saw, written by the build it runs. One build at a time in these tests.
struct Seen {
  std::string thread;
  std::size_t stack = 0;
};
Seen& seen() {
  static Seen s;
  return s;
}

context::AppContext recording_build(assets::EmbeddedAssets assets) {
  seen().thread = current_thread_name();
  pthread_attr_t attr;
  // Fills attr with the running thread's actual values, so the stack size is what the thread
  // really got. An attribute object filled this way has to be destroyed afterwards.
  pthread_getattr_np(pthread_self(), &attr);
  pthread_attr_getstacksize(&attr, &seen().stack);
  pthread_attr_destroy(&attr);
  return context::build_app_context(assets);
}

context::AppContext failing_build(assets::EmbeddedAssets) { throw std::invalid_argument("bad version text"); }

TEST(ContextThread, BuildsOnANamedThreadWithAnEightMebibyteStack) {
  const context::AppContext ctx = build_context_on_thread(assets::embedded_assets(), recording_build);
  EXPECT_EQ(seen().thread, kContextThreadName);
  // The calling thread has another name, which shows that the build did not simply run in place.
  EXPECT_NE(seen().thread, current_thread_name());
  EXPECT_GE(seen().stack, 8u * 1024 * 1024);
  EXPECT_EQ(ctx.config.identity.product_name, "ZEKO");
}

TEST(ContextThread, AFailedConstructionIsReportedByBothThreads) {
  testing::internal::CaptureStderr();
  EXPECT_THROW(build_context_on_thread(assets::embedded_assets(), failing_build), ReportedFailure);
  const std::string err = testing::internal::GetCapturedStderr();
  // The context thread's own report, with its header, then the main thread's closing line.
  const auto own = err.find(std::string("on thread \"") + kContextThreadName + "\"");
  const auto cause = err.find("bad version text");
  const auto closing = err.find("the generated application context failed during its creation");
  ASSERT_NE(own, std::string::npos) << err;
  ASSERT_NE(cause, std::string::npos) << err;
  ASSERT_NE(closing, std::string::npos) << err;
  EXPECT_LT(own, cause);
  EXPECT_LT(cause, closing);
  EXPECT_NE(err.find(".cpp:"), std::string::npos) << "the report names its source place: " << err;
}

TEST(ContextThread, AThreadTheSystemCannotMakeIsFailureOne) {
  try {
    // Half the range of size_t is far more than an address space can hold, so thread creation has
    // to fail before the build runs.
    build_context_on_thread(assets::embedded_assets(), recording_build, std::numeric_limits<std::size_t>::max() / 2);
    FAIL() << "a thread with that stack was created";
  } catch (const Failure& f) {
    const std::string text = f.what();
    // rfind with position 0 tests for a prefix, which leaves the error number after it open.
    EXPECT_EQ(text.rfind("unable to create thread with 8MiB stack: os error ", 0), 0u) << text;
    EXPECT_EQ(f.thread(), current_thread_name());
    EXPECT_NE(std::string(f.where().file_name()).find("startup.cpp"), std::string::npos);
  }
}

}  // namespace
}  // namespace zeko::app

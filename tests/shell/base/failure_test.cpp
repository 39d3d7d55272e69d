/*
 * Throws a Failure, writes its report to a string stream, and looks for the thread, the source
 * file and the message in it.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "base/failure.hpp"

namespace zeko::base {
namespace {

TEST(FailureReport, NamesTheThreadAndThePlace) {
  std::ostringstream out;
  try {
    throw Failure("it broke");
  } catch (const Failure& f) {
    write_failure_report(out, f.thread(), f.where(), f.what());
  }
  const std::string text = out.str();
  EXPECT_NE(text.find("on thread \"main\""), std::string::npos) << text;
  EXPECT_NE(text.find("failure_test.cpp:"), std::string::npos) << text;
  // The newlines on both sides require the message to stand on its own line.
  EXPECT_NE(text.find("\nit broke\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace zeko::base

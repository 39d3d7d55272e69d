/*
 * Checks that the core script ends in a call that passes its configuration as escaped JSON, and
 * that the drag region script is compiled in.
 */
#include <gtest/gtest.h>

#include "bridge/scripts.hpp"

namespace zeko::bridge {
namespace {

TEST(BridgeCoreScript, SplicesTheConfigurationAsEscapedJson) {
  const std::string script = bridge_core_script("abc", "ma\"in</script>\n", "\xD9\x85");
  const std::string tail = R"(({"handlerName":"zeko","key":"abc","webviewLabel":"\u0645","windowLabel":"ma\"in</script>\n"});)";
  EXPECT_TRUE(script.ends_with("})" + tail + "\n")) << script.substr(script.size() - 120);
  EXPECT_TRUE(script.starts_with("//"));
  EXPECT_NE(script.find("(function (config)"), std::string::npos);
}

TEST(InjectedScripts, AreCompiledIn) {
  EXPECT_GT(drag_region_script().size(), 200u);
  EXPECT_NE(drag_region_script().find("data-shell-drag-region"), std::string::npos);
}

}  // namespace
}  // namespace zeko::bridge

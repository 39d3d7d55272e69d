// The opener through GIO, with a default browser of the test's own that writes down the file
// mask it was started with.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/gtk/gtk_opener.hpp"

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string read_when_there(const fs::path& path) {
  for (int i = 0; i < 200 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// GIO reads these folders once, at its first use in the process: each test runs in a process of
// its own, and this is set before anything asks GIO.
fs::path install_test_browser() {
  std::string pattern = (fs::temp_directory_path() / "zeko-opener-XXXXXX").string();
  const fs::path root = ::mkdtemp(pattern.data());
  const fs::path script = root / "browser.sh";
  write_file(script, "#!/bin/sh\numask > '" + (root / "mask.part").string() + "'\nmv '" +
                         (root / "mask.part").string() + "' '" + (root / "mask").string() + "'\n");
  fs::permissions(script, fs::perms::owner_all);
  write_file(root / "data/applications/zeko-test-browser.desktop",
             "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + script.string() +
                 " %u\nMimeType=x-scheme-handler/http;\n");
  write_file(root / "config/mimeapps.list",
             "[Default Applications]\nx-scheme-handler/http=zeko-test-browser.desktop\n");
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (root / "none").c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", (root / "none").c_str(), 1);
  return root;
}

TEST(GioOpener, TheBrowserGetsTheUsersFileMaskAndTheShellKeepsItsOwn) {
  const fs::path root = install_test_browser();
  const mode_t before = ::umask(S_IRWXG | S_IRWXO);

  zeko::platform::gtk::GioOpener opener(S_IWGRP | S_IWOTH);
  opener.open_url("http://zeko.test/");
  const mode_t after = ::umask(before);

  EXPECT_EQ(after, static_cast<mode_t>(S_IRWXG | S_IRWXO));
  EXPECT_EQ(read_when_there(root / "mask"), "0022\n");
  fs::remove_all(root);
}

}  // namespace

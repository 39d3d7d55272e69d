// The application's folders: made for their owner alone, and closed when found open.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/private_folder.hpp"

namespace {

namespace fs = std::filesystem;
using zeko::platform::make_private_folder;

// Runs make_private_folder on real folders under a temporary root and reads the permission bits
// back. SetUp clears the process's mask, so the modes found come from the helper, and TearDown
// restores it and removes the tree. Modes are read with symlink_status and cut to the nine
// permission bits, so a link is looked at itself and not through its target.
unsigned mode_of(const fs::path& p) { return static_cast<unsigned>(fs::symlink_status(p).permissions()) & 0777u; }

class PrivateFolder : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zeko-private-folder-XXXXXX";
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array and is
    // read only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // A mask that keeps nothing back: the modes below are the helper's own doing.
    previous_mask_ = umask(0);
  }
  void TearDown() override {
    // The mask belongs to the whole process and would otherwise reach the tests that follow.
    umask(previous_mask_);
    fs::remove_all(root_);
  }
  static void write(const fs::path& p, fs::perms perms) {
    std::ofstream(p) << "records";
    // Set after the file is written and closed, so the mode is exact whatever the file was created
    // with.
    fs::permissions(p, perms);
  }
  fs::path root_;
  mode_t previous_mask_ = 0;
};

TEST_F(PrivateFolder, MakesTheFolderAndItsMissingParentsForTheOwnerAlone) {
  const fs::path folder = root_ / "share" / "dz.zeko.desktop" / "webview";
  make_private_folder(folder);
  // The parents are checked as well, since an open parent would let others list or change what
  // lies in it.
  for (const fs::path& p : {root_ / "share", root_ / "share" / "dz.zeko.desktop", folder}) {
    EXPECT_TRUE(fs::is_directory(p)) << p;
    EXPECT_EQ(mode_of(p), 0700u) << p;
  }
  make_private_folder(folder);  // there already: nothing to do
  EXPECT_EQ(mode_of(folder), 0700u);
}

TEST_F(PrivateFolder, ClosesWhatAnEarlierRunLeftOpenWithoutFollowingLinks) {
  const fs::path folder = root_ / "dz.zeko.desktop";
  fs::create_directories(folder / "webview" / "localstorage");
  fs::permissions(folder, fs::perms::all);
  fs::permissions(folder / "webview", static_cast<fs::perms>(0755));
  fs::permissions(folder / "webview" / "localstorage", static_cast<fs::perms>(0775));
  write(folder / "webview" / "localstorage" / "http_zeko.localhost_0.localstorage", static_cast<fs::perms>(0644));
  write(folder / "webview" / "salt", static_cast<fs::perms>(0600));
  write(folder / "run.sh", static_cast<fs::perms>(0755));
  // A link to a file of someone else's choosing: that file is not the application's to change.
  write(root_ / "elsewhere", static_cast<fs::perms>(0644));
  // Changing permissions through a path normally follows links, so a walk that treated this entry
  // like the others would alter the file outside the folder.
  fs::create_symlink(root_ / "elsewhere", folder / "link");

  make_private_folder(folder);

  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(folder / "webview"), 0700u);
  EXPECT_EQ(mode_of(folder / "webview" / "localstorage"), 0700u);
  EXPECT_EQ(mode_of(folder / "webview" / "localstorage" / "http_zeko.localhost_0.localstorage"), 0600u);
  EXPECT_EQ(mode_of(folder / "webview" / "salt"), 0600u);
  // Only the bits of group and others go: 0755 becomes 0700 and 0644 becomes 0600, so a script
  // stays executable and a plain file doesn't become so.
  EXPECT_EQ(mode_of(folder / "run.sh"), 0700u) << "the owner keeps what it had";
  EXPECT_EQ(mode_of(root_ / "elsewhere"), 0644u);
}

TEST_F(PrivateFolder, APlainFileWhereTheFolderBelongsFails) {
  write(root_ / "dz.zeko.desktop", static_cast<fs::perms>(0644));
  EXPECT_THROW(make_private_folder(root_ / "dz.zeko.desktop"), fs::filesystem_error);
  // Here the plain file stands where a parent is needed, so creating the folder below it has to
  // fail too.
  EXPECT_THROW(make_private_folder(root_ / "dz.zeko.desktop" / "webview"), fs::filesystem_error);
}

}  // namespace

// The facility's set-up (its folder and ".cookies") and the jar's persistence across runs.

#include <gtest/gtest.h>

#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "facilities/facility.hpp"
#include "net/http_facility_options.hpp"
#include "test_routes.hpp"
#include "test_support.hpp"

namespace zeko::net::test {
namespace {

using std::chrono::seconds;

// gtest builds a new fixture for each test, so each starts with its own folder, server and clock.
// Within a test these stay the same over several calls of start(), which is how a later run meets
// the files of an earlier one.
class Cookies : public ::testing::Test {
 protected:
  void SetUp() override {
    install_routes(server.server(), recorder, gate);
    server.start();
  }
  void TearDown() override { gate.open(); }

  std::filesystem::path folder() const { return dir.path() / kIdentifier; }
  std::filesystem::path file() const { return folder() / ".cookies"; }

  // Each call makes a separate facility over the same folder and fake clock. The facility must
  // have gone through setup before a Driver fetches with it.
  FacilityPtr start() {
    auto facility = make_http_facility(test_options(clock.clock()));
    facility->setup(host);
    return facility;
  }
  std::string fetch_body(Facility& facility, const std::string& path) {
    Driver driver{facility};
    auto result = driver.fetch(get(server.url(path)));
    if (auto* failure = std::get_if<std::string>(&result)) {
      // The failure is recorded here because the empty string returned next is also what several
      // tests expect as a body; without it a failed fetch would pass for an empty jar.
      ADD_FAILURE() << *failure;
      return {};
    }
    return std::get<Response>(result).body;
  }

  Recorder recorder;
  Gate gate;
  LoopbackServer server;
  FakeClock clock;
  // Must stay above host: members are built in declaration order, and host's initialiser calls
  // dir.path().
  TempDir dir;
  TestHost host{dir.path()};
};

TEST_F(Cookies, FirstStartCreatesTheFolderAndAnEmptyFile) {
  auto facility = start();
  ASSERT_TRUE(std::filesystem::is_regular_file(file()));
  EXPECT_EQ(read_text(file()), "");
  struct stat info {};
  ASSERT_EQ(::stat(file().c_str(), &info), 0);
  // The mask drops the file type and keeps the permission bits; 0600 lets only the owner read and
  // write.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(fetch_body(*facility, "/cookies"), "");
  facility->on_exit();
  // The file was empty after the start, so the "[]" shows that on_exit saves even a jar without
  // cookies.
  EXPECT_EQ(read_text(file()), "[]");
}

TEST_F(Cookies, PersistentCookiesOutliveTheRunSessionCookiesDoNot) {
  {
    auto facility = start();
    // Decoded, the three values are "keep=1; Max-Age=3600", "session=2" and "short=3; Max-Age=60".
    // Only the second has no lifetime, so two of the three are expected in the file.
    fetch_body(*facility, "/set-cookie?c=keep%3D1%3B%20Max-Age%3D3600&c=session%3D2&c=short%3D3%3B%20Max-Age%3D60");
    EXPECT_EQ(fetch_body(*facility, "/cookies"), "keep=1; session=2; short=3");
    facility->on_exit();
  }
  const auto saved = Json::parse(read_text(file()));
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0]["raw_cookie"], "keep=1; Max-Age=3600");
  EXPECT_EQ(saved[0]["domain"], Json({{"HostOnly", "127.0.0.1"}}));
  EXPECT_EQ(saved[1]["raw_cookie"], "short=3; Max-Age=60");

  // Past the 60 seconds of short but well within the 3600 of keep, so the next run should load
  // only keep.
  clock.advance(seconds(120));
  auto facility = start();
  EXPECT_EQ(fetch_body(*facility, "/cookies"), "keep=1");
  // The next save, after a response that sets a cookie, leaves the expired one out.
  fetch_body(*facility, "/set-cookie?c=more%3D4%3B%20Max-Age%3D60");
  facility->on_exit();
  const auto resaved = Json::parse(read_text(file()));
  ASSERT_EQ(resaved.size(), 2u);
  // The cookie's text is kept as received: 120 seconds on it still reads 3600, not the 3480 that
  // are left.
  EXPECT_EQ(resaved[0]["raw_cookie"], "keep=1; Max-Age=3600");
  EXPECT_EQ(resaved[1]["raw_cookie"], "more=4; Max-Age=60");
}

TEST_F(Cookies, AResponseThatSetsACookieIsSavedWithoutWaitingForExit) {
  auto facility = start();
  fetch_body(*facility, "/set-cookie?c=now%3D1%3B%20Max-Age%3D3600");
  // Waits up to 200 times 10 ms, about two seconds, for the file to stop being empty. on_exit is
  // not called before the check, so the text can only come from the save that the response set
  // off.
  for (int i = 0; i < 200 && read_text(file()).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(read_text(file()).find("now=1"), std::string::npos);
}

TEST_F(Cookies, UnreadableFilesGiveAnEmptyJarAndTheStartGoesOn) {
  std::filesystem::create_directories(folder());
  // The first entry is a valid empty jar. The others are an array with text after it, an object in
  // place of the array, bytes that are not JSON, and an entry whose raw_cookie is a number.
  for (const char* content : {"[]", "[] trailing", "{\"not\": \"a jar\"}", "\x01\x02garbage", "[{\"raw_cookie\":1}]"}) {
    write_text(file(), content);
    auto facility = start();
    EXPECT_EQ(fetch_body(*facility, "/cookies"), "") << content;
  }
}

TEST_F(Cookies, TemporariesLeftByAKilledSaveGoAtTheNextStart) {
  std::filesystem::create_directories(folder());
  write_text(file(), "[]");
  const auto left = folder() / ".cookies.Ab3xQ9";
  const auto writing = folder() / ".cookies.Zz09kk";  // another instance's save, still being written
  write_text(left, "[{\"raw_cookie\":");
  write_text(writing, "[");
  const int held = ::open(writing.c_str(), O_RDONLY | O_CLOEXEC);
  // flock belongs to the open file description, so another open of the same file meets the lock
  // even within one process. That lets this test play the other instance.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // Near misses of ".cookies." plus six characters: a shorter ending, a longer one, another stem,
  // and no leading dot. The clean-up must leave them all.
  const std::vector<std::string> unrelated{".cookies.txt", ".cookies.Ab3xQ9x", "other.Ab3xQ9", "cookies.Ab3xQ9"};
  for (const auto& name : unrelated) write_text(folder() / name, "x");

  auto facility = start();
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(std::filesystem::exists(writing));
  for (const auto& name : unrelated) EXPECT_TRUE(std::filesystem::exists(folder() / name)) << name;
  EXPECT_EQ(read_text(file()), "[]");
  ::close(held);
}

TEST_F(Cookies, AFolderThatCannotBeMadeFailsTheSetUp) {
  {
    std::ofstream blocker(folder());  // a plain file where the folder belongs
  }
  auto facility = make_http_facility(test_options());
  try {
    facility->setup(host);
    FAIL() << "set-up went on";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(folder().string()), std::string::npos) << e.what();
  }

  // The plain file has to go first, since create_directories cannot make a folder where a file
  // stands.
  std::filesystem::remove(folder());
  std::filesystem::create_directories(file());  // a folder where the file belongs
  EXPECT_THROW(make_http_facility(test_options())->setup(host), std::runtime_error);
}

}  // namespace
}  // namespace zeko::net::test

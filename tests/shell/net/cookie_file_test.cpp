/*
 * Covers the stored cookie file from both sides: the exact JSON written from a jar's persistent
 * cookies, and what is accepted when it is read back. Text goes from `serialize_cookie_file`
 * through `parse_cookie_file` into `CookieJar::replace`, with a fake clock fixing the expiry
 * times. The last test leaves the format aside and kills a process in the middle of saving, to
 * show that `replace_file` swaps whole files.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "net/atomic_file.hpp"
#include "net/cookie_file.hpp"
#include "net/cookie_jar.hpp"
#include "test_support.hpp"

namespace zeko::net {
namespace {

using std::chrono::seconds;

Url url(const char* text) { return Url::parse(text).value(); }

TEST(CookieFile, WritesTheStoredFormExactly) {
  test::FakeClock clock(parse_utc_timestamp("2030-03-04T05:06:07Z").value());
  CookieJar jar(clock.clock());
  // `SameSite=None` and `Partitioned` each bring `Secure` into the written form. A cookie without
  // `Path` gets `/cart`, the directory of `/cart/view`, with the flag false. `Max-Age` decides
  // over `Expires`: `chip` ends 60 seconds after 05:06:07, at 05:07:07. The cookie named `session`
  // has no expiry and is not written.
  jar.store(url("https://shop.example.com/cart/view"),
            {"sid=abc; HttpOnly; SameSite=None; Path=/; Domain=.example.com; Max-Age=3600",
             "pref=dark; Expires=Sun, 05 Jan 2031 07:08:09 GMT; Secure; SameSite=Strict",
             "chip=1; Partitioned; Max-Age=60; Expires=Sun, 05 Jan 2031 07:08:09 GMT", "session=only"});
  EXPECT_EQ(serialize_cookie_file(jar.persistent_cookies()),
            R"([{"raw_cookie":"sid=abc; HttpOnly; SameSite=None; Secure; Path=/; Domain=example.com; Max-Age=3600",)"
            R"("path":["/",true],"domain":{"Suffix":"example.com"},"expires":{"AtUtc":"2030-03-04T06:06:07Z"}},)"
            R"({"raw_cookie":"pref=dark; SameSite=Strict; Secure; Expires=Sun, 05 Jan 2031 07:08:09 GMT",)"
            R"("path":["/cart",false],"domain":{"HostOnly":"shop.example.com"},"expires":{"AtUtc":"2031-01-05T07:08:09Z"}},)"
            R"({"raw_cookie":"chip=1; Partitioned; Secure; Max-Age=60; Expires=Sun, 05 Jan 2031 07:08:09 GMT",)"
            R"("path":["/cart",false],"domain":{"HostOnly":"shop.example.com"},"expires":{"AtUtc":"2030-03-04T05:07:07Z"}}])");
  EXPECT_EQ(serialize_cookie_file({}), "[]");
}

TEST(CookieFile, LoadsWhatItWrote) {
  test::FakeClock clock;
  CookieJar jar(clock.clock());
  const auto site = url("https://a.test/app/");
  jar.store(site, {"a=1; Max-Age=100; Path=/", "b=2; Domain=a.test; Max-Age=100; Secure"});
  const auto text = serialize_cookie_file(jar.persistent_cookies());

  CookieJar reloaded(clock.clock());
  reloaded.replace(parse_cookie_file(text, clock.now()).value());
  // `a` has no `Domain` and stays with `a.test`, while `b` also reaches the subdomain.
  EXPECT_EQ(reloaded.cookie_header(url("https://www.a.test/app/x")), "b=2");
  // `b` has the default path `/app`, which is longer than the `/` of `a`, so it goes first
  // although it was stored second.
  EXPECT_EQ(reloaded.cookie_header(site), "b=2; a=1");
  // Writing the reloaded jar must give the same text, so neither order nor expiry may drift over a
  // load and save.
  EXPECT_EQ(serialize_cookie_file(reloaded.persistent_cookies()), text);
}

TEST(CookieFile, ReadingSkipsExpiredAndKeepsTheLaterOfEqualCookies) {
  const auto now = parse_utc_timestamp("2030-01-01T00:00:00Z").value();
  // Two entries share name, path and domain, one expired a second before `now`, and one has no
  // domain. The white space after the array must not spoil the file.
  const std::string text =
      R"([{"raw_cookie":"k=old","path":["/",false],"domain":{"HostOnly":"a.test"},"expires":{"AtUtc":"2031-01-01T00:00:00Z"}},)"
      R"({"raw_cookie":"gone=1","path":["/",false],"domain":{"HostOnly":"a.test"},"expires":{"AtUtc":"2029-12-31T23:59:59Z"}},)"
      R"({"raw_cookie":"k=new","path":["/",false],"domain":{"HostOnly":"a.test"},"expires":{"AtUtc":"2031-01-01T00:00:00Z"}},)"
      R"({"raw_cookie":"lost=1","path":["/",false],"domain":"NotPresent","expires":{"AtUtc":"2031-01-01T00:00:00Z"}}])"
      " \n\t";
  const auto cookies = parse_cookie_file(text, now);
  ASSERT_TRUE(cookies);
  test::FakeClock clock(now);
  CookieJar jar(clock.clock());
  jar.replace(*cookies);
  EXPECT_EQ(jar.cookie_header(url("http://a.test/")), "k=new");
  EXPECT_EQ(jar.persistent_cookies().size(), 2u);  // the domain-less cookie is kept, matching nothing
}

TEST(CookieFile, AnythingElseIsNoStoredJar) {
  const auto now = parse_utc_timestamp("2030-01-01T00:00:00Z").value();
  // An empty array is a valid jar with no cookies, which differs from the empty optional given for
  // the texts below.
  EXPECT_EQ(parse_cookie_file("[]", now)->size(), 0u);
  // One unusable entry refuses the whole file, unlike an expired one, which is just skipped. The
  // cases go from broken or trailing text, through missing fields, to well-formed JSON with a
  // value that cannot be used.
  for (const char* bad :
       {"", "   ", "[", "{}", "[] x", "[]]", "[1]", "not json", R"([{"raw_cookie":"a=1"}])",
        R"([{"raw_cookie":"noequals","path":["/",false],"domain":"Empty","expires":"SessionEnd"}])",
        R"([{"raw_cookie":"a=1","path":["/",false],"domain":{"Other":"x"},"expires":"SessionEnd"}])",
        R"([{"raw_cookie":"a=1","path":["/",false],"domain":"Empty","expires":{"AtUtc":"tomorrow"}}])",
        // A path or domain that would add attributes to the saved raw_cookie.
        R"([{"raw_cookie":"a=1","path":["/",true],"domain":{"Suffix":"a.test; Partitioned"},"expires":{"AtUtc":"2031-01-01T00:00:00Z"}}])",
        R"([{"raw_cookie":"a=1","path":["/; HttpOnly",true],"domain":{"HostOnly":"a.test"},"expires":{"AtUtc":"2031-01-01T00:00:00Z"}}])",
        R"([{"raw_cookie":"a=1","path":["/\n",true],"domain":{"HostOnly":"a.test"},"expires":{"AtUtc":"2031-01-01T00:00:00Z"}}])"}) {
    EXPECT_FALSE(parse_cookie_file(bad, now)) << bad;
  }
  // A default path taken from a request URL is no attribute: it may hold ";".
  EXPECT_EQ(parse_cookie_file(R"([{"raw_cookie":"a=1","path":["/x;y",false],"domain":{"HostOnly":"a;b"},)"
                              R"("expires":{"AtUtc":"2031-01-01T00:00:00Z"}}])", now)->size(), 1u);
}

// A save killed at any moment leaves the old file or the new one, never a part of either.
TEST(CookieFile, KilledSaveLeavesAWholeFile) {
  test::TempDir dir;
  const auto file = dir.path() / ".cookies";
  const std::string small = "[]";
  // Some 4000 entries make the save long enough for a kill to land inside it, and make the two
  // contents easy to tell apart.
  std::string large = "[";
  for (int i = 0; i < 4000; ++i) {
    large += R"({"raw_cookie":"n)" + std::to_string(i) +
             R"(=v; Max-Age=60","path":["/",false],"domain":{"HostOnly":"a.test"},"expires":{"AtUtc":"2031-01-01T00:00:00Z"}},)";
  }
  // Turns the comma after the last entry into the closing bracket.
  large.back() = ']';
  replace_file(file, small);

  for (int round = 0; round < 12; ++round) {
    const pid_t child = ::fork();
    // Must stop the test on failure: `fork` would have returned -1, and `kill` with -1 signals
    // every process the user may signal.
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot run on into the parent's checks; the signal
      // is what ends it. The delay before the kill grows from 2 ms in round 0 to 18.5 ms in round
      // 11, to hit different moments of a save.
      for (bool big = true;; big = !big) replace_file(file, big ? large : small);
    }
    ::usleep(static_cast<useconds_t>(2000 + round * 1500));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Read after `waitpid`, when no writer is left. The file is not reset between rounds, so
    // either content is right.
    const auto text = test::read_text(file);
    EXPECT_TRUE(text == small || text == large) << "round " << round << ": " << text.size() << " bytes";
  }

  // What the killed saves left beside the file goes, and the file stays.
  remove_stale_temporaries(file);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{".cookies"});
}

}  // namespace
}  // namespace zeko::net

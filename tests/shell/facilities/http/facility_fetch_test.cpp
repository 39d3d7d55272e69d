// The http facility driven through Facility::handle against a loopback server.

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <future>
#include <thread>

#include "facilities/facility.hpp"
#include "facilities/http/http_facility.hpp"
#include "http_testing.hpp"
#include "test_routes.hpp"

namespace zeko::net::test {
namespace {

// Fixture with a loopback server, the http facility and a driver that sends it commands. Members
// are destroyed in reverse order, so the driver goes before the facility it refers to, and the
// server before the recorder and gate its routes were given.
class Fetch : public ::testing::Test {
 protected:
  // The routes are installed before the server starts, and the facility is set up with its host
  // before a test sends the first command.
  void SetUp() override {
    install_routes(server.server(), recorder, gate);
    server.start();
    facility->setup(host);
  }
  // TearDown runs before the members are destroyed, so the gate is already open when the server
  // goes down.
  void TearDown() override { gate.open(); }

  // Runs a fetch that should succeed. A failure is recorded with its text and an empty Response
  // comes back, so the test goes on and its later checks may fail as well.
  Response ok(Json config) {
    auto result = driver.fetch(std::move(config));
    if (auto* failure = std::get_if<std::string>(&result)) {
      ADD_FAILURE() << "fetch failed: " << *failure;
      return {};
    }
    return std::get<Response>(std::move(result));
  }
  // The reverse of ok: returns the error text, and records a failure with the status if the fetch
  // was answered.
  std::string failed(Json config) {
    auto result = driver.fetch(std::move(config));
    if (std::holds_alternative<Response>(result)) {
      ADD_FAILURE() << "fetch answered " << std::get<Response>(result).status;
      return {};
    }
    return std::get<std::string>(result);
  }
  // Builds a fetch configuration for a path on the fixture's server. Headers are an array of name
  // and value pairs, so a name may occur twice; null data means no body.
  Json request(const char* method, const std::string& path, Json headers = Json::array()) {
    return {{"method", method}, {"url", server.url(path)}, {"headers", std::move(headers)}, {"data", nullptr}};
  }

  Recorder recorder;
  Gate gate;
  LoopbackServer server;
  TempDir dir;
  TestHost host{dir.path()};
  FacilityPtr facility = make_http_facility(test_options());
  Driver driver{*facility};
};

TEST_F(Fetch, ASanctionsStyleGetSendsOnlyTheDefaults) {
  const auto response = ok(get(server.url("/echo")));
  EXPECT_EQ(response.status, 200);
  const auto seen = recorder.last();
  EXPECT_EQ(seen.method, "GET");
  // Comparing the whole list of values also proves that the header was sent only once.
  EXPECT_EQ(seen.values("Accept"), std::vector<std::string>{"*/*"});
  EXPECT_EQ(seen.values("User-Agent"), std::vector<std::string>{"zeko-http/1.0.0"});
  EXPECT_EQ(seen.values("Origin"), std::vector<std::string>{kPageOrigin});
  for (const char* absent : {"Accept-Encoding", "Content-Length", "Content-Type", "Cookie", "Expect", "Referer"}) {
    EXPECT_EQ(seen.headers.count(absent), 0u) << absent;
  }
}

TEST_F(Fetch, DropsTheHeadersThePageMayNotSet) {
  const Json headers = Json::array({
      Json::array({"Origin", "https://evil.test"}), Json::array({"Cookie", "forged=1"}),
      Json::array({"Host", "elsewhere.test"}), Json::array({"Referer", "https://r.test/"}),
      Json::array({"Content-Length", "99"}), Json::array({"Sec-Fetch-Mode", "cors"}),
      Json::array({"Proxy-Authorization", "Basic eDp5"}), Json::array({"Connection", "close"}),
      Json::array({"Authorization", "Bearer token"}), Json::array({"X-Repeat", "1"}), Json::array({"x-repeat", "2"}),
      Json::array({"Accept", "application/xml"}), Json::array({"User-Agent", "page/2"})});
  // The page's own Origin and Host values must give way to the real ones, while Authorization,
  // Accept and User-Agent go through as given.
  ok(request("GET", "/echo", headers));
  const auto seen = recorder.last();
  EXPECT_EQ(seen.values("Origin"), std::vector<std::string>{kPageOrigin});
  EXPECT_EQ(seen.values("Host"), std::vector<std::string>{"127.0.0.1:" + std::to_string(server.port())});
  EXPECT_EQ(seen.values("Authorization"), std::vector<std::string>{"Bearer token"});
  // The two spellings count as one header name, and both values arrive in the order given.
  EXPECT_EQ(seen.values("X-Repeat"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(seen.values("Accept"), std::vector<std::string>{"application/xml"});
  EXPECT_EQ(seen.values("User-Agent"), std::vector<std::string>{"page/2"});
  for (const char* dropped : {"Cookie", "Referer", "Content-Length", "Sec-Fetch-Mode", "Proxy-Authorization"}) {
    EXPECT_EQ(seen.headers.count(dropped), 0u) << dropped;
  }
}

TEST_F(Fetch, BodiesAndContentLength) {
  // POST and PUT without a body still announce a length of 0, whereas DELETE below sends no
  // Content-Length at all.
  for (const char* method : {"POST", "PUT"}) {
    ok(request(method, "/echo"));
    const auto seen = recorder.last();
    EXPECT_EQ(seen.method, method);
    EXPECT_EQ(seen.values("Content-Length"), std::vector<std::string>{"0"}) << method;
    EXPECT_EQ(seen.headers.count("Content-Type"), 0u) << method;
  }
  ok(request("DELETE", "/echo"));
  EXPECT_EQ(recorder.last().headers.count("Content-Length"), 0u);

  auto form = request("POST", "/echo", Json::array({Json::array({"content-type", "application/x-www-form-urlencoded"})}));
  // The data travels as base64: these 24 characters decode to the 18 bytes that Content-Length
  // must show.
  form["data"] = "dHlwZT1hJmRhdGE9JTdCJTdE";  // type=a&data=%7B%7D
  ok(form);
  const auto seen = recorder.last();
  EXPECT_EQ(seen.body, "type=a&data=%7B%7D");
  EXPECT_EQ(seen.values("Content-Type"), std::vector<std::string>{"application/x-www-form-urlencoded"});
  EXPECT_EQ(seen.values("Content-Length"), std::vector<std::string>{"18"});
}

TEST_F(Fetch, RangeAsksForTheIdentityEncoding) {
  // Calls the driver directly because only the request matters here; the outcome of the fetch is
  // not checked.
  driver.fetch(request("GET", "/echo", Json::array({Json::array({"Range", "bytes=0-1"})})));
  EXPECT_EQ(recorder.last().values("Accept-Encoding"), std::vector<std::string>{"identity"});
}

TEST_F(Fetch, TheAnswerCarriesTheStandardPhraseAndLowerCaseNames) {
  const auto not_found = ok(get(server.url("/status/404")));
  EXPECT_EQ(not_found.status, 404);
  EXPECT_EQ(not_found.status_text, "Not Found");
  // The header name is looked up in lower case, but its value keeps its capitals.
  EXPECT_EQ(not_found.header("x-mixed-case"), "Yes");
  EXPECT_EQ(not_found.body, "status body");
  EXPECT_EQ(not_found.url, server.url("/status/404"));
  // 299 has no standard phrase, so the text is empty.
  EXPECT_EQ(ok(get(server.url("/status/299"))).status_text, "");

  const auto no_content = ok(get(server.url("/status/204")));
  EXPECT_EQ(no_content.status, 204);
  EXPECT_EQ(no_content.body, "");
  // The page reads no body of a null-body status, and the shell keeps none under its id.
  const auto head = std::get<Json>(driver.send(driver.open(get(server.url("/status/204")))));
  // The head still carries an id for a 204, but nothing is stored under it, so a read sent after
  // the head fails.
  EXPECT_EQ(driver.call("fetch_read_body", {{"rid", head.at("rid")}}).value, "bad resource id");

  EXPECT_TRUE(failed(get(server.url("/bad-header"))).starts_with("failed to read the response header x-latin"));
}

TEST_F(Fetch, RedirectsHopByHopWithEachHopsCookies) {
  // Ten redirects are the most that are followed by default. The final body lists the cookies that
  // the last request carried, one from each hop, which shows that cookies set along the way are
  // sent on.
  const auto ten = ok(get(server.url("/redirect/10")));
  EXPECT_EQ(ten.status, 200);
  EXPECT_EQ(ten.url, server.url("/redirect/0"));
  EXPECT_EQ(ten.body, "hop10=1; hop9=1; hop8=1; hop7=1; hop6=1; hop5=1; hop4=1; hop3=1; hop2=1; hop1=1");

  auto no_follow = get(server.url("/redirect/3"));
  // Zero means do not follow: the redirect itself is the answer, not an error.
  no_follow["maxRedirections"] = 0;
  const auto itself = ok(no_follow);
  EXPECT_EQ(itself.status, 302);
  EXPECT_EQ(itself.header("location"), "/redirect/2");

  // The first redirect leads from 11 to 10 and the tenth from 2 to 1. The answer at /redirect/1
  // would need an eleventh, so the error names that URL.
  EXPECT_EQ(failed(get(server.url("/redirect/11"))), "error following redirect for url (" + server.url("/redirect/1") + ")");
  auto two = get(server.url("/redirect/3"));
  // With a limit of 2 the path is 3, 2, 1, and the redirect from 1 is one too many.
  two["maxRedirections"] = 2;
  EXPECT_EQ(failed(two), "error following redirect for url (" + server.url("/redirect/1") + ")");
  // A target with a scheme that cannot be fetched fails under the URL that sent the redirect, not
  // under the target.
  EXPECT_EQ(failed(get(server.url("/to?status=302&location=ftp://a.test/"))),
            "error following redirect for url (" + server.url("/to?status=302&location=ftp://a.test/") + ")");
}

TEST_F(Fetch, RedirectMethodsAsBrowsersHaveThem) {
  // One redirect: the method and status that go in, the method that must arrive at the target, and
  // whether the body goes along.
  struct Case {
    const char* method;
    int status;
    const char* method_after;
    bool body_kept;
  };
  // 303 turns both methods into GET. 301 and 302 do so for POST, while PUT keeps its method and
  // body on 302. 307 and 308 change nothing.
  for (const auto& c : {Case{"POST", 303, "GET", false}, Case{"PUT", 303, "GET", false}, Case{"POST", 301, "GET", false},
                        Case{"POST", 302, "GET", false}, Case{"PUT", 302, "PUT", true}, Case{"POST", 307, "POST", true},
                        Case{"PUT", 308, "PUT", true}}) {
    auto config = request(c.method, "/to?status=" + std::to_string(c.status) + "&location=/echo",
                          Json::array({Json::array({"content-type", "text/plain"})}));
    // Base64 for "body", the text expected at the target when the body is kept.
    config["data"] = "Ym9keQ==";
    ok(config);
    const auto seen = recorder.last();
    EXPECT_EQ(seen.path, "/echo");
    EXPECT_EQ(seen.method, c.method_after) << c.method << " " << c.status;
    EXPECT_EQ(seen.body, c.body_kept ? "body" : "") << c.method << " " << c.status;
    // Content-Type describes the body, so it has to disappear together with it.
    EXPECT_EQ(seen.headers.count("Content-Type"), c.body_kept ? 1u : 0u) << c.method << " " << c.status;
  }
}

TEST_F(Fetch, CredentialsStayWithTheirOrigin) {
  // A second server on the same host has another port, and that alone makes it another origin.
  LoopbackServer other;
  Recorder other_recorder;
  Gate other_gate;
  install_routes(other.server(), other_recorder, other_gate);
  other.start();
  const Json auth = Json::array({Json::array({"authorization", "Bearer secret"})});
  // This redirect stays on the same origin, so Authorization is sent again; the next one goes to
  // the other server and must lose it.
  ok(request("GET", "/to?status=302&location=/echo", auth));
  EXPECT_EQ(recorder.last().values("Authorization"), std::vector<std::string>{"Bearer secret"});
  ok(request("GET", "/to?status=302&location=" + other.url("/echo"), auth));
  EXPECT_EQ(other_recorder.last().path, "/echo");
  EXPECT_EQ(other_recorder.last().headers.count("Authorization"), 0u);
}

TEST_F(Fetch, ScopeHoldsForTheRequestAndItsRedirects) {
  driver.scopes = {CommandScope{{Json{{"url", "http://127.0.0.1:*/to*"}}}, {}}};
  EXPECT_EQ(failed(get(server.url("/echo"))), "url not allowed on the configured scope: " + server.url("/echo"));
  // The first URL is allowed and its redirect target is not; the error names the target.
  EXPECT_EQ(failed(get(server.url("/to?status=302&location=/echo"))),
            "url not allowed on the configured scope: " + server.url("/echo"));
  EXPECT_EQ(recorder.all().size(), 1u);  // the redirect target was never asked

  // A data URL is answered locally, whatever the scope.
  driver.scopes = {};
  const auto data = ok(get("data:text/plain,abc"));
  EXPECT_EQ(data.status, 200);
  EXPECT_EQ(data.status_text, "OK");
  EXPECT_EQ(data.header("content-type"), "text/plain");
  EXPECT_EQ(data.body, "abc");
  EXPECT_EQ(failed(get("ftp://127.0.0.1/file")), "scheme ftp not supported");
}

TEST_F(Fetch, FailuresOfTheConnectionAndTheBody) {
  // Nothing listens on this port, so the failure comes from connecting, before there is any
  // response.
  const std::string refused = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
  EXPECT_EQ(failed(get(refused)), "error sending request for url (" + refused + ")");
  EXPECT_TRUE(failed(get(server.url("/truncated"))).starts_with("request or response body error"));
}

TEST_F(Fetch, CancelBeforeAndWhileWaitingForTheHead) {
  const auto early = driver.open(get(server.url("/echo")));
  // Cancelling an id that was opened but not yet sent succeeds, and the later send then reports
  // the cancellation.
  EXPECT_EQ(driver.call("fetch_cancel", {{"rid", early}}).kind, ReplyValue::Kind::Value);
  EXPECT_EQ(std::get<std::string>(driver.send(early)), "Request canceled");

  const auto slow = driver.open(get(server.url("/slow")));
  // The send blocks until the head arrives, so it runs on another thread while this one cancels
  // it.
  auto waiting = std::async(std::launch::async, [&] { return driver.send(slow); });
  // Still waiting after 300 ms shows that the cancel below meets a request in progress.
  ASSERT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  // The second send must fail at once and leave the first one waiting.
  EXPECT_EQ(std::get<std::string>(driver.send(slow)), "Request canceled");  // a second send
  driver.call("fetch_cancel", {{"rid", slow}});
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(std::get<std::string>(waiting.get()), "Request canceled");

  // A cancel for an id that is gone, and a read of one, do no harm.
  EXPECT_EQ(driver.call("fetch_cancel", {{"rid", 999999}}).kind, ReplyValue::Kind::Value);
  EXPECT_EQ(driver.call("fetch_read_body", {{"rid", 999999}}).value, "bad resource id");
  // An id of the wrong type is answered with a failure.
  EXPECT_EQ(driver.call("fetch_send", {{"rid", "x"}}).kind, ReplyValue::Kind::Failure);
}

TEST_F(Fetch, StreamsALargeBodyInBoundedChunks) {
  // 9 MiB and 17 bytes is no multiple of 1 MiB, so the body cannot be made up of full chunks of
  // the largest size alone.
  constexpr std::size_t kSize = 9 * 1024 * 1024 + 17;
  const auto rid = driver.open(get(server.url("/bytes?size=" + std::to_string(kSize))));
  const auto head = std::get<Json>(driver.send(rid));
  const auto body = head.at("rid").get<std::uint64_t>();
  std::size_t received = 0;
  std::size_t largest = 0;
  bool intact = true;
  for (;;) {
    const auto chunk = driver.call("fetch_read_body", {{"rid", body}});
    ASSERT_EQ(chunk.kind, ReplyValue::Kind::Bytes);
    // Each reply ends in a flag byte: 0 after data, while a lone 1 marks the end. Even a single
    // data byte makes a reply of two bytes, so data cannot be mistaken for the end.
    if (chunk.bytes == std::vector<std::uint8_t>{1}) break;
    ASSERT_EQ(chunk.bytes.back(), 0);
    const std::size_t n = chunk.bytes.size() - 1;
    // The expected byte depends on its offset in the whole body, so lost or swapped chunks show up
    // and not just damaged ones.
    for (std::size_t i = 0; i < n && intact; ++i) intact = static_cast<char>(chunk.bytes[i]) == body_byte(received + i);
    received += n;
    largest = std::max(largest, n);
  }
  EXPECT_EQ(received, kSize);
  EXPECT_TRUE(intact);
  // The limit of 1 MiB applies to the data without its flag byte.
  EXPECT_LE(largest, 1u << 20);
  // The end closed the body's id.
  EXPECT_EQ(driver.call("fetch_read_body", {{"rid", body}}).value, "bad resource id");
}

// As the page side reads: the first reads go out with the send, on the request's id, and three
// stay in flight; each chunk must come to the read sent first.
TEST_F(Fetch, ReadsSentAheadTakeTheBodyInTheOrderSent) {
  constexpr std::size_t kSize = 3 * 1024 * 1024 + 5;
  constexpr int kAhead = 3;
  // The send and the reads race each other, so several rounds give different interleavings a
  // chance to occur.
  for (int round = 0; round < 5; ++round) {
    const auto rid = driver.open(get(server.url("/bytes?size=" + std::to_string(kSize))));
    auto sending = driver.post("fetch_send", {{"rid", rid}});
    std::deque<std::future<ReplyValue>> reads;
    // These reads are posted before the head is known, which works only because the body keeps the
    // request's id.
    for (int i = 0; i < kAhead; ++i) reads.push_back(driver.post("fetch_read_body", {{"rid", rid}}));
    const auto head = sending.get();
    ASSERT_EQ(head.kind, ReplyValue::Kind::Value) << head.value;
    EXPECT_EQ(head.value.at("rid").get<std::uint64_t>(), rid) << "the body keeps the request's id";

    std::size_t received = 0;
    bool intact = true;
    for (;;) {
      // The time limit turns a read that is never answered into a failure instead of a hanging
      // test.
      ASSERT_EQ(reads.front().wait_for(std::chrono::seconds(30)), std::future_status::ready);
      const auto chunk = reads.front().get();
      reads.pop_front();
      ASSERT_EQ(chunk.kind, ReplyValue::Kind::Bytes) << chunk.value;
      if (chunk.bytes == std::vector<std::uint8_t>{1}) break;
      const std::size_t n = chunk.bytes.size() - 1;
      for (std::size_t i = 0; i < n && intact; ++i) intact = static_cast<char>(chunk.bytes[i]) == body_byte(received + i);
      received += n;
      // Replaces the read just used, so that three stay in flight until the end is seen.
      reads.push_back(driver.post("fetch_read_body", {{"rid", rid}}));
    }
    EXPECT_EQ(received, kSize);
    EXPECT_TRUE(intact) << "round " << round;
    // Those still in flight at the end learn the end, or that the id is closed: nothing more.
    for (auto& late : reads) {
      const auto after = late.get();
      // Which of the two answers comes depends on whether the read was taken before or after the
      // id was closed.
      EXPECT_TRUE(after.kind == ReplyValue::Kind::Failure || after.bytes == std::vector<std::uint8_t>{1});
    }
  }
}

TEST_F(Fetch, ReadsSentAheadFailWithTheRequestAndEndWithoutABody) {
  const std::string refused = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
  const auto failing = driver.open(get(refused));
  auto sending = driver.post("fetch_send", {{"rid", failing}});
  // This read may be waiting for a body that will not come, so the failed connection has to answer
  // it too, with the same text as the send.
  auto read = driver.post("fetch_read_body", {{"rid", failing}});
  EXPECT_EQ(sending.get().value, "error sending request for url (" + refused + ")");
  ASSERT_EQ(read.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the read waits for ever";
  EXPECT_EQ(read.get().value, "error sending request for url (" + refused + ")");

  LoopbackServer empty;
  empty.server().Get("/none", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  empty.start();
  const auto none = driver.open(get(empty.url("/none")));
  sending = driver.post("fetch_send", {{"rid", none}});
  read = driver.post("fetch_read_body", {{"rid", none}});
  EXPECT_EQ(sending.get().value.at("status"), 204);
  ASSERT_EQ(read.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the read waits for ever";
  // A read sent ahead of a 204 gets the ordinary end marker, unlike one sent after the head, which
  // finds no such id.
  EXPECT_EQ(read.get().bytes, std::vector<std::uint8_t>{1});
}

TEST_F(Fetch, ABodyThePageDoesNotReadPausesTheTransfer) {
  // A server that counts what it has handed to the network: once the client stops taking bytes,
  // its writes block, so the count stops at what the client and the sockets hold.
  constexpr std::size_t kSize = 256u << 20;
  // Written on a server thread and read here, hence atomic. It is declared before the server so
  // that it outlives the handler that refers to it.
  std::atomic<std::size_t> handed{0};
  LoopbackServer source;
  // The write has to stay blocked during the pause; a short timeout would end the transfer before
  // reading resumes.
  source.server().set_write_timeout(120);
  source.server().Get("/big", [&handed](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(kSize, "application/octet-stream",
                             [&handed](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               // Offers at most 64 KiB at a time, so the count moves in small
                               // steps.
                               std::string block(std::min<std::size_t>(length, 64 * 1024), '\0');
                               for (std::size_t i = 0; i < block.size(); ++i) block[i] = body_byte(offset + i);
                               if (!sink.write(block.data(), block.size())) return false;
                               // Counts a block only after its write has returned, so a blocked
                               // write is not included.
                               handed = offset + block.size();
                               return true;
                             });
  });
  source.start();
  const auto rid = driver.open(get(source.url("/big")));
  const auto body = std::get<Json>(driver.send(rid)).at("rid").get<std::uint64_t>();
  // Whatever happens below, the server's blocked write ends before the server is stopped.
  struct Drop {
    Driver& driver;
    std::uint64_t body;
    // Declared after the server, so it runs first, even when an ASSERT leaves the test early.
    // Dropping the body ends the transfer.
    ~Drop() { driver.call("fetch_cancel_body", {{"rid", body}}); }
  } drop{driver, body};

  // Nothing is read: wait until the count stands still (or the whole body went).
  std::size_t held = handed;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::size_t now = handed;
    // Two equal readings 300 ms apart are taken as a standstill.
    if (now == held || now == kSize) break;
    held = now;
  }
  held = handed;
  // The shell's queue (2 MiB) with its client's buffer and the sockets' buffers, far from the body.
  EXPECT_LT(held, kSize / 4);

  // Reading resumes the transfer to the end.
  std::size_t received = 0;
  bool intact = true;
  for (;;) {
    const auto chunk = driver.call("fetch_read_body", {{"rid", body}});
    ASSERT_EQ(chunk.kind, ReplyValue::Kind::Bytes) << chunk.value;
    if (chunk.bytes == std::vector<std::uint8_t>{1}) break;
    const std::size_t n = chunk.bytes.size() - 1;
    for (std::size_t i = 0; i < n && intact; ++i) intact = static_cast<char>(chunk.bytes[i]) == body_byte(received + i);
    received += n;
  }
  EXPECT_EQ(received, kSize);
  EXPECT_TRUE(intact);
}

TEST_F(Fetch, CancellingABodyDropsIt) {
  // At 50,000,000 bytes the body is far from finished after one read, so the cancel meets a
  // transfer still under way.
  const auto rid = driver.open(get(server.url("/bytes?size=50000000")));
  const auto body = std::get<Json>(driver.send(rid)).at("rid").get<std::uint64_t>();
  EXPECT_EQ(driver.call("fetch_read_body", {{"rid", body}}).kind, ReplyValue::Kind::Bytes);
  EXPECT_EQ(driver.call("fetch_cancel_body", {{"rid", body}}).kind, ReplyValue::Kind::Value);
  EXPECT_EQ(driver.call("fetch_read_body", {{"rid", body}}).value, "bad resource id");
}

TEST_F(Fetch, IdsBelongToTheirWebview) {
  const auto rid = driver.open(get(server.url("/echo")));
  // Same facility, another webview label: the id is not found there.
  Invocation probe;
  auto answer = std::make_shared<std::promise<ReplyValue>>();
  probe.command = "fetch_send";
  probe.args = {{"rid", rid}};
  // Only the webview label differs from the driver's page, so the refusal must come from that
  // label.
  probe.page = PageInfo{"main", "other", kPageUrl};
  // The callback shares ownership of the promise, which therefore lives as long as the callback
  // may need it.
  probe.reply = Reply([answer](ReplyValue v) { answer->set_value(std::move(v)); });
  ASSERT_TRUE(facility->handle(probe));
  // An id of another webview is answered just like a cancelled one, so the reply does not reveal
  // that it exists.
  EXPECT_EQ(answer->get_future().get().value, "Request canceled");
  // The refused attempt must not use up the id: its own webview can still send the request.
  EXPECT_EQ(std::get<Json>(driver.send(rid)).at("status"), 200);
}

TEST_F(Fetch, UnknownCommandsAreNotTaken) {
  Invocation call;
  call.command = "fetch_everything";
  // False means that the command was not taken; the call carries no reply callback, so the return
  // value is the only answer.
  EXPECT_FALSE(facility->handle(call));
}

}  // namespace
}  // namespace zeko::net::test

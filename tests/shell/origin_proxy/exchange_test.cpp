// The page-origin proxy's gate and one connection's exchange, bytes in and bytes out.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "net/base64.hpp"
#include "platform/origin_proxy/proxy_exchange.hpp"

namespace {

using namespace zeko::platform::origin_proxy;
using zeko::scheme::SchemeAnswer;

// Feeds raw request text to the gate and to the exchange, and compares what comes out with exact
// statuses, URLs and bytes. The gate judges one parsed head and yields a status with either the
// page URL or the refusal's fields. The exchange takes bytes through receive, hands out at most
// one admitted request through take_request, waits for answer, and collects everything to send in
// take_output. Refusals and unreadable input never reach the caller as requests; they show only in
// the output and in closing. The helpers build requests that carry the right credentials, so a
// case states only what differs.
const std::string kPassword = "0123456789abcdef";

std::string credentials(const std::string& user, const std::string& password) {
  const std::string pair = user + ":" + password;
  return zeko::net::base64_encode(std::span(reinterpret_cast<const std::uint8_t*>(pair.data()), pair.size()));
}

// Built during static initialisation from kPassword, which is defined above it in the same file
// and is therefore ready. It ends with its own CRLF, so it can be joined to other field lines.
const std::string kAuth = "Proxy-Authorization: Basic " + credentials("zeko", kPassword) + "\r\n";

std::string get(const std::string& target, const std::string& more = "") {
  // The last CRLF is the empty line that ends the head, so `more` must consist of whole field
  // lines, each with its own CRLF. Passing kAuth as `more` sends the credentials twice.
  return "GET " + target + " HTTP/1.1\r\n" + kAuth + more + "\r\n";
}

RequestHead head_of(const std::string& text) {
  // Adding 2 keeps the CRLF of the last field line and drops the empty line, which is the form
  // parse_request_head is given here. The text must contain an empty line: without one, find gives
  // npos and the sum wraps to 1, leaving a single character.
  auto parsed = parse_request_head(text.substr(0, text.find("\r\n\r\n") + 2));
  EXPECT_TRUE(parsed.head) << text;
  return parsed.head.value_or(RequestHead{});
}

TEST(ProxyGate, ServesThePageOriginOnlyAndOnlyWithThePassword) {
  const ProxyGate gate("zeko.localhost", "zeko", kPassword);
  struct Case {
    const char* why;
    std::string request;
    // 0 means the request may be served and `url` is its address; a refusal carries an HTTP status
    // and an empty URL.
    int status;
    std::string url;
  };
  const std::vector<Case> cases = {
      {"a stray % in the path", get("http://zeko.localhost/100%.txt"), 0, "http://zeko.localhost/100%.txt"},
      {"a stray % in the query", get("http://zeko.localhost/index.html?v=100%"), 0,
       "http://zeko.localhost/index.html?v=100%"},
      {"encoded dots stay encoded", get("http://zeko.localhost/assets/%2E%2E/main.js"), 0,
       "http://zeko.localhost/assets/%2E%2E/main.js"},
      {"the host in capitals, port 80", get("HTTP://ZEKO.localhost:80/main.js"), 0, "http://zeko.localhost/main.js"},
      {"no path at all", get("http://zeko.localhost"), 0, "http://zeko.localhost"},
      {"only a query", get("http://zeko.localhost?x"), 0, "http://zeko.localhost?x"},
      {"the origin form", get("/styles.css", "Host: zeko.localhost\r\n"), 0, "http://zeko.localhost/styles.css"},
      {"no credentials", "GET http://zeko.localhost/ HTTP/1.1\r\n\r\n", 407, ""},
      {"a wrong password",
       "GET http://zeko.localhost/ HTTP/1.1\r\nProxy-Authorization: Basic " + credentials("zeko", "guess") + "\r\n\r\n",
       407, ""},
      {"another user",
       "GET http://zeko.localhost/ HTTP/1.1\r\nProxy-Authorization: Basic " + credentials("other", kPassword) +
           "\r\n\r\n",
       407, ""},
      {"another scheme of authentication",
       "GET http://zeko.localhost/ HTTP/1.1\r\nProxy-Authorization: Bearer " + credentials("zeko", kPassword) +
           "\r\n\r\n",
       407, ""},
      {"the credentials twice", get("http://zeko.localhost/", kAuth), 407, ""},
      {"the scheme's name in small letters",
       "GET http://zeko.localhost/ HTTP/1.1\r\nProxy-Authorization: basic " + credentials("zeko", kPassword) +
           "\r\n\r\n",
       0, "http://zeko.localhost/"},
      {"another host", get("http://example.com/"), 403, ""},
      {"a host under the page host", get("http://evil.zeko.localhost/"), 403, ""},
      {"a host that begins like the page host", get("http://zeko.localhost.example/"), 403, ""},
      {"another port", get("http://zeko.localhost:8080/"), 403, ""},
      {"user information", get("http://user@zeko.localhost/"), 403, ""},
      {"https", get("https://zeko.localhost/"), 403, ""},
      {"a tunnel", "CONNECT zeko.localhost:443 HTTP/1.1\r\n" + kAuth + "\r\n", 403, ""},
      {"the origin form for another host", get("/", "Host: example.com\r\n"), 403, ""},
      {"the origin form without a host", get("/"), 403, ""},
      {"the asterisk form", "OPTIONS * HTTP/1.1\r\nHost: zeko.localhost\r\n" + kAuth + "\r\n", 403, ""},
  };
  for (const auto& c : cases) {
    const Verdict verdict = gate.judge(head_of(c.request));
    EXPECT_EQ(verdict.status, c.status) << c.why;
    EXPECT_EQ(verdict.url, c.url) << c.why;
    // A client learns from the challenge which scheme and realm to use, so a 407 must carry
    // exactly this one field.
    if (c.status == 407) {
      EXPECT_EQ(verdict.fields, (HeaderFields{{"Proxy-Authenticate", "Basic realm=\"zeko\""}})) << c.why;
    }
  }
}

class Exchange : public testing::Test {
 protected:
  // Declared before exchange_, which is built from it: members are initialised in the order of
  // declaration. Each test gets a fresh fixture, so no bytes carry over between tests.
  ProxyGate gate_{"zeko.localhost", "zeko", kPassword};
  ProxyExchange exchange_{gate_};

  // Carries no Content-Length, so the length found in the output is the exchange's own work.
  static SchemeAnswer answer(const std::string& body) {
    return {200, {{"Access-Control-Allow-Origin", "http://zeko.localhost"}, {"Content-Type", "text/plain"}},
            {body.begin(), body.end()}};
  }
  // Takes every request the exchange hands out, answering each with its URL, in order.
  std::vector<std::string> serve_all() {
    std::vector<std::string> urls;
    // The loop ends when no admitted request is ready. Each one has to be answered before the next
    // is handed out, and requests the gate refuses never appear in the returned list.
    while (auto request = exchange_.take_request()) {
      urls.push_back(request->url);
      exchange_.answer(answer(request->url));
    }
    return urls;
  }
};

TEST_F(Exchange, AnswersPipelinedRequestsInOrderOnOneConnection) {
  // All three requests arrive in one call, so the exchange has to find where each head ends and
  // keep the rest for later.
  exchange_.receive(get("http://zeko.localhost/a") + get("http://zeko.localhost/b%") +
                    get("http://zeko.localhost/c?d=%"));
  EXPECT_EQ(serve_all(), (std::vector<std::string>{"http://zeko.localhost/a", "http://zeko.localhost/b%",
                                                   "http://zeko.localhost/c?d=%"}));
  const std::string out = exchange_.take_output();
  const auto first = out.find("http://zeko.localhost/a");
  const auto second = out.find("http://zeko.localhost/b%");
  const auto third = out.find("http://zeko.localhost/c?d=%");
  EXPECT_TRUE(first < second && second < third) << out;
  // rfind with position 0 can match only at the very start, which makes this a test for a prefix.
  EXPECT_EQ(out.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << out;
  EXPECT_NE(out.find("Content-Length: 23\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Connection:"), std::string::npos) << "HTTP/1.1 keeps the connection without saying so";
  EXPECT_TRUE(exchange_.wants_input());
  EXPECT_FALSE(exchange_.closing());
}

TEST_F(Exchange, ReadsNothingWhileARequestIsServed) {
  exchange_.receive(get("http://zeko.localhost/a"));
  auto request = exchange_.take_request();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "GET");
  EXPECT_FALSE(exchange_.wants_input());
  // Bytes that arrive although wants_input is false are kept: this request is withheld for now and
  // handed out once the first has its answer.
  exchange_.receive(get("http://zeko.localhost/b"));
  EXPECT_FALSE(exchange_.take_request()) << "one request at a time";
  exchange_.answer(answer("a"));
  EXPECT_EQ(serve_all(), (std::vector<std::string>{"http://zeko.localhost/b"}));
}

TEST_F(Exchange, ReadsPastBodiesAndHandsNoneOn) {
  // "hello" is 5 of the 11 announced bytes, so the request is held back although its head is
  // complete.
  exchange_.receive("POST http://zeko.localhost/main.js HTTP/1.1\r\n" + kAuth + "Content-Length: 11\r\n\r\nhello");
  EXPECT_FALSE(exchange_.take_request()) << "the body is not all there";
  // The first 6 bytes complete the POST body and the PUT begins right after them in the same
  // piece. Reading one byte too few or too many would spoil the next request line.
  exchange_.receive(" world" + std::string("PUT http://zeko.localhost/x HTTP/1.1\r\n") + kAuth +
                    "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n" + get("http://zeko.localhost/y"));
  std::vector<std::string> seen;
  while (auto request = exchange_.take_request()) {
    seen.push_back(request->method + " " + request->url);
    EXPECT_TRUE(request->body.empty());
    exchange_.answer(answer(""));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"POST http://zeko.localhost/main.js", "PUT http://zeko.localhost/x",
                                            "GET http://zeko.localhost/y"}));
}

TEST_F(Exchange, ARefusalKeepsTheConnectionForTheNextRequest) {
  // The refused request still has its 3 body bytes skipped; otherwise "abc" would be read as the
  // start of the next request line.
  exchange_.receive("GET http://zeko.localhost/ HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc" +
                    get("http://example.com/") + get("http://zeko.localhost/after"));
  EXPECT_EQ(serve_all(), (std::vector<std::string>{"http://zeko.localhost/after"}));
  const std::string out = exchange_.take_output();
  // Both refusals say Content-Length: 0, which lets the client find the start of the following
  // answer, and neither announces a close.
  EXPECT_EQ(out.rfind("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"zeko\"\r\n"
                      "Content-Length: 0\r\n\r\nHTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\nHTTP/1.1 200 OK\r\n",
                      0),
            0u)
      << out;
}

TEST_F(Exchange, ClosesWhenTheClientAsksOrSpeaksHttp10) {
  struct Case {
    std::string request;
    bool closes;
    std::string connection;  // the answer's Connection field
  };
  // HTTP/1.1 stays open unless told to close, while HTTP/1.0 closes unless the client asks to keep
  // the connection. In that last case the answer has to confirm it.
  const std::vector<Case> cases = {
      {get("http://zeko.localhost/", "Connection: close\r\n"), true, "Connection: close\r\n"},
      {"GET http://zeko.localhost/ HTTP/1.0\r\n" + kAuth + "\r\n", true, "Connection: close\r\n"},
      {"GET http://zeko.localhost/ HTTP/1.0\r\n" + kAuth + "Connection: keep-alive\r\n\r\n", false,
       "Connection: keep-alive\r\n"},
  };
  for (const auto& c : cases) {
    ProxyExchange exchange(gate_);
    // The second request shows the effect of closing: it is handed out only if the connection
    // stays open.
    exchange.receive(c.request + get("http://zeko.localhost/next"));
    auto request = exchange.take_request();
    ASSERT_TRUE(request) << c.request;
    exchange.answer(answer("x"));
    EXPECT_EQ(exchange.closing(), c.closes) << c.request;
    EXPECT_EQ(exchange.take_request().has_value(), !c.closes) << c.request;
    EXPECT_NE(exchange.take_output().find(c.connection), std::string::npos) << c.request;
  }
}

TEST_F(Exchange, AnswersHeadWithoutABodyAndLeavesFramingToTheTransport) {
  exchange_.receive("HEAD http://zeko.localhost/ HTTP/1.1\r\n" + kAuth + "\r\n");
  ASSERT_TRUE(exchange_.take_request());
  SchemeAnswer a = answer("twelve bytes");
  // The exchange replaces this by the real size: "twelve bytes" is 12 long, and HEAD reports that
  // length without sending the body.
  a.headers.emplace_back("Content-Length", "999");
  // A line break inside a value would start a new field in the output, so the whole field is left
  // out.
  a.headers.emplace_back("X-Broken", "a\r\nInjected: yes");
  exchange_.answer(a);
  EXPECT_EQ(exchange_.take_output(),
            "HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: http://zeko.localhost\r\nContent-Type: text/plain\r\n"
            "Content-Length: 12\r\n\r\n");
}

TEST_F(Exchange, LetsABodyComeOnlyForARequestItServes) {
  // The client holds its body back until told to go on, so the interim answer must be in the
  // output before any body byte has arrived.
  exchange_.receive("POST http://zeko.localhost/ HTTP/1.1\r\n" + kAuth + "Expect: 100-continue\r\nContent-Length: 2\r\n\r\n");
  EXPECT_EQ(exchange_.take_output(), "HTTP/1.1 100 Continue\r\n\r\n");
  exchange_.receive("ok");
  EXPECT_TRUE(exchange_.take_request());

  // Without a 100 Continue the client may send its 2 bytes or leave them out. The exchange can't
  // tell which, so keeping the connection could turn those bytes into the next request line.
  ProxyExchange refused(gate_);
  refused.receive("POST http://zeko.localhost/ HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
  EXPECT_EQ(refused.take_output().rfind("HTTP/1.1 407 ", 0), 0u);
  EXPECT_TRUE(refused.closing()) << "the body it may still send is not read";
}

TEST_F(Exchange, RefusesAndClosesOnWhatItCannotRead) {
  // Three of these carry no credentials and still don't get a 407: what can't be read is refused
  // before the gate is asked. The last case passes the limit without ever ending its request line,
  // so the refusal can't wait for the end of the head.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"GET http://zeko.localhost/ HTTP/1.1\r\nBad Field: x\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
      {"GET http://zeko.localhost/ HTTP/3.0\r\n\r\n", "HTTP/1.1 505 HTTP Version Not Supported\r\n"},
      {get("http://zeko.localhost/", "Transfer-Encoding: gzip, chunked\r\n"), "HTTP/1.1 501 Not Implemented\r\n"},
      {get("http://zeko.localhost/", "Transfer-Encoding: chunked\r\n") + "zz\r\n", "HTTP/1.1 400 Bad Request\r\n"},
      {"GET http://zeko.localhost/" + std::string(kMaxHeadBytes, 'a'), "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
  };
  for (const auto& [request, status_line] : cases) {
    ProxyExchange exchange(gate_);
    exchange.receive(request);
    const std::string out = exchange.take_output();
    EXPECT_EQ(out.rfind(status_line, 0), 0u) << out.substr(0, 200);
    EXPECT_NE(out.find("Connection: close\r\n"), std::string::npos);
    EXPECT_TRUE(exchange.closing());
    EXPECT_FALSE(exchange.take_request());
  }
}

TEST_F(Exchange, ReadsPastEmptyLinesBeforeARequestAndHeadsInPieces) {
  const std::string wire = "\r\n\r\n" + get("http://zeko.localhost/piecewise");
  // One byte per call puts each CRLF across two calls. The view points at the loop's own copy of
  // the byte, which changes with the next pass.
  for (char c : wire) exchange_.receive(std::string_view(&c, 1));
  EXPECT_EQ(serve_all(), (std::vector<std::string>{"http://zeko.localhost/piecewise"}));
}

}  // namespace

// Request heads and bodies as the page-origin proxy reads them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/origin_proxy/request_body.hpp"
#include "platform/origin_proxy/request_head.hpp"

namespace {

using namespace zeko::platform::origin_proxy;

// Checks the three readers beneath the proxy's exchange: the head parser, the choice of body
// framing and the skipper that runs past a body. A parsed head's fields decide the framing, and
// the framing tells the skipper where the body ends. Each stage reports failure in its own way:
// the first two give no result but an HTTP status, the skipper sets failed. The target must come
// through undecoded, with dot segments, stray percent signs and non-ASCII bytes intact.
TEST(RequestHead, KeepsTheTargetByteForByte) {
  for (const std::string target : {"http://zeko.localhost/100%.txt", "http://zeko.localhost/index.html?v=100%",
                                   "http://zeko.localhost/assets/%2E%2E/main.js", "http://zeko.localhost/a%zz%",
                                   "http://zeko.localhost/caf\xC3\xA9", "/a/./b/../c"}) {
    const HeadParse parsed = parse_request_head("GET " + target + " HTTP/1.1\r\nHost: zeko.localhost\r\n");
    ASSERT_TRUE(parsed.head) << target;
    EXPECT_EQ(parsed.head->target, target);
    EXPECT_EQ(parsed.head->method, "GET");
    EXPECT_EQ(parsed.head->minor_version, 1);
  }
}

TEST(RequestHead, ReadsFieldsWithoutTheirSurroundingWhiteSpace) {
  const HeadParse parsed = parse_request_head(
      "POST http://zeko.localhost/ HTTP/1.0\r\nConnection:  Keep-Alive , TE\t\r\nX-Empty:\r\nconnection: upgrade\r\n");
  ASSERT_TRUE(parsed.head);
  EXPECT_EQ(parsed.head->minor_version, 0);
  // Names are compared without regard to case, and each field line gives one value in the order of
  // arrival. The comma list stays in one piece; only has_token looks inside it.
  EXPECT_EQ(parsed.head->values("CONNECTION"), (std::vector<std::string_view>{"Keep-Alive , TE", "upgrade"}));
  // A field with nothing after the colon is present with an empty value, which differs from a
  // field that is absent.
  EXPECT_EQ(parsed.head->values("x-empty"), (std::vector<std::string_view>{""}));
  // Tokens are split at commas, trimmed and compared without regard to case, so "Keep-Alive , TE"
  // holds both "keep-alive" and "te".
  EXPECT_TRUE(parsed.head->has_token("Connection", "keep-alive"));
  EXPECT_TRUE(parsed.head->has_token("Connection", "te"));
  EXPECT_FALSE(parsed.head->has_token("Connection", "close"));
}

TEST(RequestHead, RefusesWhatIsNotARequestHead) {
  // Malformed text gives 400; 505 is kept for a version that is well formed but not spoken here.
  // So "HTTP/1.x" and "http/1.1" are 400, and "HTTP/2.0" is 505.
  const std::vector<std::pair<std::string, int>> cases = {
      {"GET http://zeko.localhost/\r\n", 400},                       // no version
      {"GET  http://zeko.localhost/ HTTP/1.1\r\n", 400},             // two spaces
      {"GET http://zeko.localhost/a b HTTP/1.1\r\n", 400},           // a space in the target
      {"G(T http://zeko.localhost/ HTTP/1.1\r\n", 400},              // not a token
      {"GET http://zeko.localhost/ HTTP/1.1\r\nHost : x\r\n", 400},  // space before the colon
      {"GET http://zeko.localhost/ HTTP/1.1\r\nA: b\r\n folded\r\n", 400},
      {"GET http://zeko.localhost/ HTTP/1.1\r\nA: b\rc\r\n", 400},   // a bare CR
      {"GET http://zeko.localhost/ HTTP/1.1\r\nA: b\nc: d\r\n", 400},
      {"GET http://zeko.localhost/\x01 HTTP/1.1\r\n", 400},
      {"GET http://zeko.localhost/ HTTP/1.1\r\nNoColon\r\n", 400},
      {"GET http://zeko.localhost/ HTTP/1.x\r\n", 400},
      {"GET http://zeko.localhost/ http/1.1\r\n", 400},
      {"GET http://zeko.localhost/ HTTP/2.0\r\n", 505},
  };
  for (const auto& [text, status] : cases) {
    const HeadParse parsed = parse_request_head(text);
    EXPECT_FALSE(parsed.head) << text;
    EXPECT_EQ(parsed.status, status) << text;
  }
}

RequestHead head_with(std::vector<std::pair<std::string, std::string>> fields) {
  // Filled in by hand, so framing is tested without the parser having a say in the field values.
  RequestHead head;
  head.method = "POST";
  head.target = "/";
  head.fields = std::move(fields);
  return head;
}

TEST(BodyFraming, FollowsLengthAndTransferCoding) {
  using Kind = BodyFraming::Kind;
  struct Case {
    std::vector<std::pair<std::string, std::string>> fields;
    int status;  // 0: framed as below
    Kind kind;
    std::uint64_t length;
  };
  // Repeated lengths are accepted only if all agree: "12" with "12, 12" gives 12, while 12 with 13
  // is 400. Twenty nines exceed the largest 64-bit value, 18446744073709551615, and must not wrap
  // to a small length. "gzip, chunked" has a findable end but an unsupported coding, hence 501;
  // with chunked not last the end is unknown, hence 400.
  const std::vector<Case> cases = {
      {{}, 0, Kind::none, 0},
      {{{"Content-Length", "0"}}, 0, Kind::none, 0},
      {{{"Content-Length", "12"}}, 0, Kind::length, 12},
      {{{"Content-Length", "12"}, {"content-length", "12, 12"}}, 0, Kind::length, 12},
      {{{"Content-Length", "12"}, {"Content-Length", "13"}}, 400, Kind::none, 0},
      {{{"Content-Length", "-1"}}, 400, Kind::none, 0},
      {{{"Content-Length", "0x10"}}, 400, Kind::none, 0},
      {{{"Content-Length", "99999999999999999999"}}, 400, Kind::none, 0},
      {{{"Transfer-Encoding", "Chunked"}}, 0, Kind::chunked, 0},
      {{{"Transfer-Encoding", "gzip, chunked"}}, 501, Kind::none, 0},
      {{{"Transfer-Encoding", "chunked, gzip"}}, 400, Kind::none, 0},
      {{{"Transfer-Encoding", "chunked"}, {"Content-Length", "5"}}, 400, Kind::none, 0},
  };
  for (const auto& c : cases) {
    const FramingResult result = body_framing(head_with(c.fields));
    const std::string what = c.fields.empty() ? "no fields" : c.fields.front().first + ": " + c.fields.front().second;
    // A refusal has no framing to look into, so the case ends before the checks that dereference
    // it.
    if (c.status != 0) {
      EXPECT_FALSE(result.framing) << what;
      EXPECT_EQ(result.status, c.status) << what;
      continue;
    }
    ASSERT_TRUE(result.framing) << what;
    EXPECT_EQ(result.framing->kind, c.kind) << what;
    EXPECT_EQ(result.framing->length, c.length) << what;
  }
}

// Feeds `wire` in pieces of `piece` bytes; what follows the body is left unread.
std::pair<bool, std::string> skip(BodyFraming framing, const std::string& wire, std::size_t piece) {
  BodySkipper skipper(framing);
  std::size_t at = 0;
  while (at < wire.size() && !skipper.done() && !skipper.failed()) {
    const std::size_t offered = std::min(piece, wire.size() - at);
    // consume returns how many bytes it used, which is fewer than offered when the body ends
    // inside the piece. For "hello" in pieces of 3, the second piece "loG" uses 2, and "G" stays
    // for the next request.
    at += skipper.consume(std::string_view(wire).substr(at, offered));
  }
  return {skipper.done(), wire.substr(at)};
}

TEST(BodySkipper, StopsExactlyWhereTheBodyEnds) {
  const BodyFraming chunked{BodyFraming::Kind::chunked, 0};
  const std::string next = "GET / HTTP/1.1\r\n";
  // Chunk sizes are hexadecimal, so "A" announces the ten bytes "0123456789". Extensions after ";"
  // are ignored, and trailer fields belong to the body up to the empty line.
  const std::vector<std::pair<BodyFraming, std::string>> bodies = {
      {{BodyFraming::Kind::length, 5}, "hello"},
      {chunked, "5\r\nhello\r\n0\r\n\r\n"},
      {chunked, "A;name=value\r\n0123456789\r\n1 ; x\r\n!\r\n0\r\nTrailer: yes\r\nMore: too\r\n\r\n"},
      {chunked, "0\r\n\r\n"},
  };
  for (const auto& [framing, body] : bodies) {
    // Single bytes split each CRLF and size line between calls, while 4096 offers the body and the
    // next request together.
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      const auto [done, rest] = skip(framing, body + next, piece);
      EXPECT_TRUE(done) << body << " in pieces of " << piece;
      EXPECT_EQ(rest, next) << body << " in pieces of " << piece;
    }
  }
}

TEST(BodySkipper, FailsOnABrokenChunkedBody) {
  const BodyFraming chunked{BodyFraming::Kind::chunked, 0};
  // The long size has 17 hexadecimal digits, one more than 64 bits can hold. Others break the line
  // ends: "XY" stands where the CRLF after the data belongs, and a bare LF ends a size line or a
  // trailer.
  for (const std::string body : {"x\r\n", "5\r\nhelloXY", "5 junk\r\nhello\r\n", "\r\n", "12345678901234567\r\n",
                                 "5\nhello\r\n", "0\r\nbroken\n"}) {
    BodySkipper skipper(chunked);
    skipper.consume(body + "\r\n\r\n");
    EXPECT_TRUE(skipper.failed()) << body;
  }
  BodySkipper endless(chunked);
  // With no line end in sight the skipper has to give up by itself instead of taking digits for
  // ever.
  endless.consume(std::string(8192, '1'));
  EXPECT_TRUE(endless.failed()) << "a chunk-size line without end";
}

}  // namespace

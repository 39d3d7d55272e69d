#pragma once
// The routes of the loopback server the facility tests talk to; each request is recorded.

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>

namespace zeko::net::test {

struct Recorded {
  std::string method;
  std::string path;
  std::string body;
  httplib::Headers headers;  // names compare without regard to case
  std::vector<std::string> values(const std::string& name) const;
};

class Recorder {
 public:
  void add(const httplib::Request& request);
  Recorded last() const;
  std::vector<Recorded> all() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Recorded> requests_;
};

// Holds /slow answers back until it opens (or ten seconds pass).
class Gate {
 public:
  void wait();
  void open();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// The deterministic byte at offset i of /bytes.
inline char body_byte(std::size_t i) { return static_cast<char>((i * 7) % 251); }

//   /echo                 any method: 200, the request recorded
//   /status/<n>           that status, header X-Mixed-Case, a short body
//   /redirect/<n>         n > 0: 302 to /redirect/<n-1>, setting hop<n>=1; n = 0: 200, the Cookie header as body
//   /to?status=<s>&location=<l>  a redirect with that status and Location
//   /set-cookie?c=<v>...  one Set-Cookie per c
//   /cookies              the Cookie header as body
//   /bytes?size=<n>       n deterministic bytes, streamed
//   /truncated            promises 1000 bytes, sends 10 and hangs up
//   /bad-header           a header value that is not UTF-8
//   /slow                 answers once the gate opens
void install_routes(httplib::Server& server, Recorder& recorder, Gate& gate);

}  // namespace zeko::net::test

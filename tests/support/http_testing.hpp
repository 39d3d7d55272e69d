#pragma once
// What the tests of the HTTP client and of the http facility share: a facility host, a driver that
// runs commands through Facility::handle and waits for their answers, loopback servers and a
// settable clock.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <httplib.h>

#include "base/worker_pool.hpp"
#include "context/app_context.hpp"
#include "facilities/facility.hpp"
#include "facilities/http/http_facility.hpp"
#include "net/cookies/cookie_jar.hpp"
#include "net/transport/client_request.hpp"
#include "platform/opener.hpp"
#include "platform/window.hpp"
#include "standalone_facility_host.hpp"
#include "temp_dir.hpp"

namespace zeko::net::test {

inline constexpr const char* kPageUrl = "http://zeko.localhost/";
inline constexpr const char* kPageOrigin = "http://zeko.localhost";
inline constexpr const char* kIdentifier = "dz.zeko.tests";

std::filesystem::path fixture(const std::string& name);  // tests/fixtures/net/<name>
using ::zeko::test::read_text;
using ::zeko::test::TempDir;
using ::zeko::test::write_text;
using facilities::HttpFacilityOptions;
using facilities::make_http_facility;

// A host with the tests' identifier and four workers.
class TestHost final : public ::zeko::test::StandaloneFacilityHost {
 public:
  explicit TestHost(std::filesystem::path app_data)
      : StandaloneFacilityHost(std::move(app_data), kIdentifier, 4) {}
};

class FakeClock {
 public:
  explicit FakeClock(Seconds start = Seconds{std::chrono::seconds{1'700'000'000}}) : now_(start.time_since_epoch().count()) {}
  Clock clock() { return [this] { return Seconds{std::chrono::seconds{now_.load()}}; }; }
  void advance(std::chrono::seconds by) { now_ += by.count(); }
  Seconds now() const { return Seconds{std::chrono::seconds{now_.load()}}; }

 private:
  std::atomic<std::int64_t> now_;
};

// The options a test facility gets: the test authority, no environment, no desktop proxy.
HttpFacilityOptions test_options(Clock clock = system_clock_now);

// The scope `main-capability` gives the fetch commands.
std::vector<CommandScope> fetch_scope();

struct Response {
  int status = 0;
  std::string status_text;
  std::string url;
  HeaderList headers;
  std::string body;
  std::optional<std::string> header(std::string_view name) const;
};

// Drives one facility as a page would.
class Driver {
 public:
  explicit Driver(Facility& facility) : facility_(facility) {}
  // Runs one command and waits for its answer.
  ReplyValue call(const std::string& command, Json args);
  // Sends one command without waiting, as a page sends several in a row.
  std::future<ReplyValue> post(const std::string& command, Json args);
  // fetch, fetch_send and fetch_read_body to the end; the failure text of the first failing step.
  std::variant<Response, std::string> fetch(Json client_config);
  // The answer of fetch_send: the head as JSON, or the failure text.
  std::variant<Json, std::string> send(std::uint64_t rid);
  std::uint64_t open(Json client_config);  // fetch; fails the test when it is refused

  std::vector<CommandScope> scopes = fetch_scope();
  std::string page_url = kPageUrl;

 private:
  Facility& facility_;
};

Json get(const std::string& url);  // a client config for a GET without headers or body

// A server of the tests on 127.0.0.1, on a port of its own, running until destroyed.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>());
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  httplib::Server& server() { return *server_; }
  void start();
  std::string url(const std::string& path, const std::string& scheme = "http") const;
  int port() const { return port_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

// A loopback port that nothing listens on.
int closed_port();

}  // namespace zeko::net::test

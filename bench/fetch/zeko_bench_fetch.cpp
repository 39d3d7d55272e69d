// Throughput of the bridge fetch against libcurl fetching the same loopback URL straight into
// memory, side by side, and the growth of this process's resident memory while a 50 MB body is
// streamed through fetch_read_body chunks (goal: 16 MB at most). The server runs in a child
// process so that its memory is not counted.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/base64.hpp"
#include "base/worker_pool.hpp"
#include "context/app_context.hpp"
#include "facilities/facility.hpp"
#include "facilities/http/http_facility.hpp"
#include "platform/opener.hpp"
#include "platform/window.hpp"
#include "standalone_facility_host.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using zeko::Json;

constexpr std::size_t kMiB = 1024 * 1024;

class Host final : public zeko::test::StandaloneFacilityHost {
 public:
  explicit Host(std::filesystem::path dir) : StandaloneFacilityHost(std::move(dir), "dz.zeko.bench") {}
};

// Serves /bytes?size=N from a child process; returns its port.
int serve_in_child(pid_t& child) {
  // The pipe carries the port number to the parent, whose read waits until the child has bound its
  // socket. The parent closes its own write end first, so a child that dies early gives end of
  // file and the port stays -1.
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    httplib::Server server;
    const std::string block(256 * 1024, 'z');
    server.Get("/bytes", [&block](const httplib::Request& req, httplib::Response& res) {
      const auto size = std::stoul(req.get_param_value("size"));
      // The provider is called again with the length still to send until the body is complete.
      // Each call writes at most one block, so 50 MB goes out as 200 writes of 256 KiB and is
      // never held whole.
      res.set_content_provider(size, "application/octet-stream",
                               [&block](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                 return sink.write(block.data(), std::min(length, block.size()));
                               });
    });
    int port = server.bind_to_any_port("127.0.0.1");
    (void)!::write(fds[1], &port, sizeof port);
    ::close(fds[1]);
    // Blocks until main sends SIGTERM. Should it return, _exit ends the child without running the
    // exit handlers or flushing the stdio buffers it inherited from the parent.
    server.listen_after_bind();
    ::_exit(0);
  }
  ::close(fds[1]);
  int port = -1;
  (void)!::read(fds[0], &port, sizeof port);
  ::close(fds[0]);
  return port;
}

// The kernel reports this line in kB, so "VmRSS: 20480 kB" gives 20.0. stod skips the leading
// blanks and stops at the unit. Without such a line the result is 0.
double resident_mib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// The baseline: libcurl alone, with the facility's receive buffer, into memory reserved up front.
std::size_t curl_direct(const std::string& url, std::size_t size) {
  struct Sink {
    static std::size_t write(char* data, std::size_t size, std::size_t count, void* self) {
      // libcurl passes the body piece by piece. A return value other than the number of bytes
      // offered would make it abort the transfer.
      static_cast<std::string*>(self)->append(data, size * count);
      return size * count;
    }
  };
  std::string body;
  // Reserving the full size keeps reallocation and copying of a growing string out of the
  // baseline's time.
  body.reserve(size);
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Sink::write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  return body.size();
}

// Turns the facility's reply callback into a blocking call, so that fetch can run the bridge
// commands one after another. The facility is only borrowed and must outlive the driver.
class Driver {
 public:
  explicit Driver(zeko::Facility& facility) : facility_(facility) {}
  zeko::ReplyValue call(const std::string& command, Json args) {
    // Shared between this frame and the reply closure: get may return while set_value is still
    // finishing on another thread, and the closure's share keeps the promise alive until then.
    auto answer = std::make_shared<std::promise<zeko::ReplyValue>>();
    auto future = answer->get_future();
    zeko::Invocation invocation;
    invocation.command = command;
    invocation.args = std::move(args);
    invocation.page = {"main", "main", "http://zeko.localhost/"};
    // One scope whose allow list holds a single URL pattern for http addresses, with an empty deny
    // list.
    invocation.command_scopes = {{{Json{{"url", "http://**"}}}, {}}};
    invocation.reply = zeko::Reply([answer](zeko::ReplyValue v) { answer->set_value(std::move(v)); });
    facility_.handle(invocation);
    return future.get();
  }

  // Streams the body to the end; returns its size. Optionally base64-encodes each chunk as the
  // bridge does, pauses between reads, and tracks the peak resident memory.
  std::size_t fetch(const std::string& url, bool encode, std::chrono::microseconds pause = {}, double* peak = nullptr) {
    const Json config{{"method", "GET"}, {"url", url}, {"headers", Json::array()}, {"data", nullptr}};
    // The first id names the request. fetch_send trades it for a second id that names the response
    // body, and only that one goes to fetch_read_body.
    const auto rid = call("fetch", {{"clientConfig", config}}).value.get<std::uint64_t>();
    const auto body = call("fetch_send", {{"rid", rid}}).value.at("rid").get<std::uint64_t>();
    std::size_t total = 0;
    for (;;) {
      auto chunk = call("fetch_read_body", {{"rid", body}});
      // The last byte of a chunk is a flag, not data: 1 marks the end, and otherwise the payload
      // is one byte shorter than the chunk. A chunk of 65537 bytes thus counts as 65536. A reply
      // of another kind also ends the loop, which then returns the bytes counted so far.
      if (chunk.kind != zeko::ReplyValue::Kind::Bytes || chunk.bytes.back() == 1) break;
      total += chunk.bytes.size() - 1;
      if (encode) {
        const auto text = zeko::base::base64_encode(chunk.bytes);
        if (text.empty()) break;
      }
      // Sampled while the chunk is still held, so its memory is part of the peak.
      if (peak) *peak = std::max(*peak, resident_mib());
      if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    return total;
  }

 private:
  zeko::Facility& facility_;
};

// The shortest run is the one least disturbed by other work on the machine. The start value of 1e9
// seconds only has to exceed any real run.
template <typename F>
double best_seconds(int runs, F&& f) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main() {
  pid_t child = -1;
  // Forks before the facility and libcurl are set up, since a fork copies only the calling thread
  // and could leave locks held by others locked in the child.
  const int port = serve_in_child(child);
  if (port <= 0) {
    std::fprintf(stderr, "no server\n");
    return 1;
  }
  const auto url = [port](std::size_t size) {
    return "http://127.0.0.1:" + std::to_string(port) + "/bytes?size=" + std::to_string(size);
  };
  // The process id keeps two runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("zeko-bench-fetch-" + std::to_string(::getpid()));

  int status = 0;
  {
    // Declared before the facility, and so destroyed after it. The enclosing block ends both
    // before their directory is removed.
    Host host(dir);
    zeko::facilities::HttpFacilityOptions options;
    // Answers every lookup with no value, so the facility learns nothing from the caller's
    // environment through this hook.
    options.env = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    auto facility = zeko::facilities::make_http_facility(std::move(options));
    facility->setup(host);
    Driver driver(*facility);
    curl_global_init(CURL_GLOBAL_DEFAULT);

    // Memory first, while the heap has not yet grown for the throughput runs.
    for (const auto pause : {std::chrono::microseconds(2000), std::chrono::microseconds(0)}) {
      // Taken anew for each reader, so the second pass counts only growth beyond what the first
      // left resident. As peak starts from the same value, the growth is never negative.
      const double before = resident_mib();
      double peak = before;
      const auto received = driver.fetch(url(50 * kMiB), true, pause, &peak);
      std::printf("RSS growth streaming 50 MB (%s reader): %.1f MB (goal <= 16 MB), %zu bytes\n",
                  pause.count() ? "slow" : "fast", peak - before, received);
      // Missing the goal only sets the exit status; the remaining measurements still run and
      // print.
      if (peak - before > 16.0) status = 1;
    }
    std::printf("%-8s %12s %12s %12s %10s %10s\n", "body", "curl MB/s", "fetch MB/s", "+base64", "ratio", "ratio+b64");
    for (const std::size_t size : {2 * kMiB, 50 * kMiB}) {
      // The small body gets more runs because one short transfer is easily disturbed.
      const int runs = size > 10 * kMiB ? 3 : 10;
      const double curl_s = best_seconds(runs, [&] { curl_direct(url(size), size); });
      const double fetch_s = best_seconds(runs, [&] { driver.fetch(url(size), false); });
      const double b64_s = best_seconds(runs, [&] { driver.fetch(url(size), true); });
      const double mb = static_cast<double>(size) / kMiB;
      // The speeds are MB per second, but the ratios divide times, so above 1 means slower than
      // curl. For 50 MB, 0.05 s with curl and 0.1 s with fetch print 1000, 500 and 2.00.
      std::printf("%5zu MB %12.0f %12.0f %12.0f %10.2f %10.2f\n", size / kMiB, mb / curl_s, mb / fetch_s, mb / b64_s,
                  fetch_s / curl_s, b64_s / curl_s);
    }

    curl_global_cleanup();
  }
  std::filesystem::remove_all(dir);
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  return status;
}

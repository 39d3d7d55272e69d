/*
 * Sets up the server's answers and lets a test look back at what the server received. Handlers run
 * on the server's threads while the test reads from its own, so Recorder and Gate each guard their
 * state with a mutex. The handlers hold both by reference, so both must outlive the server's use
 * of the routes.
 */
#include "test_routes.hpp"

#include <algorithm>
#include <chrono>

namespace zeko::net::test {

// Gives an empty vector when the header is absent, and one entry per line when it is repeated.
std::vector<std::string> Recorded::values(const std::string& name) const {
  std::vector<std::string> found;
  const auto [first, last] = headers.equal_range(name);
  for (auto it = first; it != last; ++it) found.push_back(it->second);
  return found;
}

void Recorder::add(const httplib::Request& request) {
  std::lock_guard lock(mutex_);
  requests_.push_back({request.method, request.path, request.body, request.headers});
}

// Returns a copy, so the result stays valid while later requests grow the vector; before the first
// request it is a Recorded with empty fields.
Recorded Recorder::last() const {
  std::lock_guard lock(mutex_);
  return requests_.empty() ? Recorded{} : requests_.back();
}

std::vector<Recorded> Recorder::all() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void Gate::wait() {
  std::unique_lock lock(mutex_);
  // The predicate covers a gate opened before the wait began, as well as spurious wakeups. The
  // result is dropped, so a timeout also lets the caller go on.
  changed_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
}

void Gate::open() {
  {
    std::lock_guard lock(mutex_);
    open_ = true;
  }
  changed_.notify_all();
}

void install_routes(httplib::Server& server, Recorder& recorder, Gate& gate) {
  const auto echo = [&recorder](const httplib::Request& req, httplib::Response& res) {
    recorder.add(req);
    res.set_content("echo", "text/plain");
  };
  server.Get("/echo", echo);
  server.Post("/echo", echo);
  server.Put("/echo", echo);
  server.Patch("/echo", echo);
  server.Delete("/echo", echo);

  server.Get(R"(/status/(\d+))", [&recorder](const httplib::Request& req, httplib::Response& res) {
    recorder.add(req);
    res.status = std::stoi(req.matches[1]);
    res.set_header("X-Mixed-Case", "Yes");
    // Responses with 204 or 304 carry no body in HTTP.
    if (res.status != 204 && res.status != 304) res.set_content("status body", "text/plain");
  });

  // From /redirect/2 a client passes /redirect/1 and ends at /redirect/0, whose body shows whether
  // it kept hop2=1 and hop1=1 on the way.
  server.Get(R"(/redirect/(\d+))", [&recorder](const httplib::Request& req, httplib::Response& res) {
    recorder.add(req);
    const int n = std::stoi(req.matches[1]);
    if (n == 0) return res.set_content(req.get_header_value("Cookie"), "text/plain");
    res.status = 302;
    res.set_header("Location", "/redirect/" + std::to_string(n - 1));
    res.set_header("Set-Cookie", "hop" + std::to_string(n) + "=1; Path=/");
    res.set_content("moving on", "text/plain");
  });

  const auto to = [&recorder](const httplib::Request& req, httplib::Response& res) {
    recorder.add(req);
    res.status = std::stoi(req.get_param_value("status"));
    res.set_header("Location", req.get_param_value("location"));
  };
  server.Get("/to", to);
  server.Post("/to", to);
  server.Put("/to", to);

  server.Get("/set-cookie", [&recorder](const httplib::Request& req, httplib::Response& res) {
    recorder.add(req);
    // set_header adds a line rather than replacing one, so repeated c parameters give separate
    // cookies.
    for (std::size_t i = 0; i < req.get_param_value_count("c"); ++i) res.set_header("Set-Cookie", req.get_param_value("c", i));
    res.set_content("ok", "text/plain");
  });

  server.Get("/cookies", [&recorder](const httplib::Request& req, httplib::Response& res) {
    recorder.add(req);
    res.set_content(req.get_header_value("Cookie"), "text/plain");
  });

  // This route and those below it record nothing, so last() still shows an earlier request.
  server.Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
    const auto size = std::stoul(req.get_param_value("size"));
    res.set_content_provider(size, "application/octet-stream", [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
      // Called again until size bytes are out: 100000 goes as 65536, then 34464. Bytes depend on
      // the absolute offset, so block boundaries don't change the content.
      std::string block(std::min<std::size_t>(length, 64 * 1024), '\0');
      for (std::size_t i = 0; i < block.size(); ++i) block[i] = body_byte(offset + i);
      return sink.write(block.data(), block.size());
    });
  });

  server.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(1000, "application/octet-stream", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
      // The first call sends 10 bytes at offset 0; the next comes with offset 10, and false ends
      // the transfer short.
      if (offset > 0) return false;  // hang up
      return sink.write("0123456789", 10);
    });
  });

  server.Get("/bad-header", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Latin", "caf\xe9");
    res.set_content("x", "text/plain");
  });

  server.Get("/slow", [&gate](const httplib::Request&, httplib::Response& res) {
    gate.wait();
    res.set_content("late", "text/plain");
  });
}

}  // namespace zeko::net::test

// The GTK backend's event loop and page-origin proxy, on a real main loop (needs a display).
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "app/failure.hpp"
#include "platform/gtk/gtk_event_loop.hpp"
#include "platform/gtk/gio_origin_proxy.hpp"
#include "platform/worker_pool.hpp"

namespace zeko::platform::gtk {
namespace {

TEST(EventLoop, EndsWithTheRequestedCode) {
  EventLoop loop;
  // The exit is requested from inside the start callback, and run() must still end and return that
  // code.
  EXPECT_EQ(loop.run([&] { loop.request_exit(3); }), 3);
}

TEST(EventLoop, AFailureInACallbackIsReportedThenRaisedAfterTheDispatch) {
  EventLoop loop;
  bool later_ran = false;
  testing::internal::CaptureStderr();
  EXPECT_THROW(loop.run([&] {
    // Posting only queues the task, so the throw comes from a later dispatch and not from this
    // start callback. The join below makes sure the second task is in the queue before the
    // callback returns.
    loop.post([] { throw std::runtime_error("handler broke"); });
    // Queued behind the failing one from another thread: the loop ends before it runs.
    std::thread([poster = loop.poster(), &later_ran] { poster.post([&later_ran] { later_ran = true; }); }).join();
  }),
               app::ReportedFailure);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("failure on thread"), std::string::npos) << err;
  EXPECT_NE(err.find("handler broke"), std::string::npos) << err;
  EXPECT_FALSE(later_ran);
}

TEST(EventLoop, TasksFromOtherThreadsRunOnTheMainThread) {
  EventLoop loop;
  const auto main_id = std::this_thread::get_id();
  std::thread::id ran_on;
  std::thread worker;
  const int code = loop.run([&] {
    worker = std::thread([poster = loop.poster(), &ran_on, &loop] {
      poster.post([&ran_on, &loop] {
        // No lock is needed when the task runs where it should: the same thread writes this value
        // and reads it after the loop.
        ran_on = std::this_thread::get_id();
        loop.request_exit(0);
      });
    });
  });
  // Destroying a std::thread that is still joinable terminates the process, so the join has to
  // come before the test returns.
  worker.join();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ran_on, main_id);
}

TEST(EventLoop, TasksPostedAfterTheLoopIsGoneAreDropped) {
  // An optional lets the poster be declared ahead of the loop and outlive it.
  std::optional<EventLoop::Poster> poster;
  bool ran = false;
  {
    EventLoop loop;
    poster = loop.poster();
  }
  std::thread([&] { poster->post([&ran] { ran = true; }); }).join();
  // Runs whatever is pending on the default context without blocking, so a task that was queued
  // after all would run now and set the flag.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_FALSE(ran);
}

// One HTTP exchange with the proxy over a plain socket: the whole answer, as text.
std::string http_exchange(unsigned port, const std::string& request) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  // A failed connect or an incomplete write leaves the answer empty, which status_of() turns into
  // 0.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
      write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
    char buffer[4096];
    // Reads until the other side closes, so the last request on the connection must ask for
    // Connection: close, or this would keep waiting.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return answer;
}

std::string base64(const std::string& text) {
  // GLib allocates the encoded text and leaves it to the caller, hence the copy and the g_free().
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(text.data()), text.size());
  std::string out(encoded);
  g_free(encoded);
  return out;
}

// One request and the status it should get. The right_password field counts only when credentials
// is true.
struct ProxyCase {
  const char* why;
  std::string request_line;  // method and target
  std::string host;
  bool credentials;
  bool right_password;
  int status;
};

class OriginProxyTest : public testing::Test {
 protected:
  // Runs the requests against a proxy on a real loop; the answers in order.
  std::vector<std::string> run_requests(const std::vector<ProxyCase>& cases,
                                        std::function<scheme::SchemeAnswer(const scheme::SchemeRequest&)> serve) {
    // The proxy uses both the loop and the pool, so it is declared after them and destroyed before
    // them.
    EventLoop loop;
    WorkerPool pool(2);
    OriginProxy proxy(loop, "zeko.localhost", std::move(serve), [&pool]() -> WorkerPool& { return pool; });
    // Sized before the client starts, so the thread fills existing slots. The main thread reads
    // them only after the join.
    std::vector<std::string> answers(cases.size());
    std::thread client;
    loop.run([&] {
      // The client uses blocking sockets, so it needs a thread of its own while this one keeps the
      // loop turning.
      client = std::thread([&, port = proxy.port(), poster = loop.poster()] {
        for (std::size_t i = 0; i < cases.size(); ++i) {
          const auto& c = cases[i];
          // The head stays open here: the blank line that ends it is added at the moment of
          // sending, after the optional credentials.
          std::string request = c.request_line + " HTTP/1.1\r\nHost: " + c.host + "\r\nConnection: close\r\n";
          if (c.credentials) {
            // Basic credentials are the user and password joined by a colon, in base64. The
            // wrong-password case keeps the right user and changes only the password.
            request += "Proxy-Authorization: Basic " +
                       base64(proxy.user() + ":" + (c.right_password ? proxy.password() : "guess")) + "\r\n";
          }
          answers[i] = http_exchange(port, request + "\r\n");
        }
        // Posted through the loop, so the exit is requested on the loop's own thread after the
        // last answer has arrived.
        poster.post([&loop] { loop.request_exit(0); });
      });
    });
    client.join();
    return answers;
  }
};

int status_of(const std::string& answer) {
  // In an answer that starts with HTTP/1.1 200 OK, the first nine characters are the version and a
  // space, so the code sits at positions 9 to 11. Anything too short gives 0, which no case
  // expects.
  return answer.size() > 12 ? std::stoi(answer.substr(9, 3)) : 0;
}

TEST_F(OriginProxyTest, ServesOnlyThePageHostAndOnlyWithThePassword) {
  // Missing or wrong credentials give 407. With the right ones, any host other than the exact page
  // host gives 403, including a name below it or the same name with a port. The method makes no
  // difference.
  const std::vector<ProxyCase> cases = {
      {"the page", "GET http://zeko.localhost/main.js?x=1", "zeko.localhost", true, true, 200},
      {"no credentials", "GET http://zeko.localhost/main.js", "zeko.localhost", false, false, 407},
      {"a wrong password", "GET http://zeko.localhost/main.js", "zeko.localhost", true, false, 407},
      {"another host", "GET http://example.com/", "example.com", true, true, 403},
      {"a host under the page host", "GET http://evil.zeko.localhost/", "evil.zeko.localhost", true, true, 403},
      {"another port", "GET http://zeko.localhost:8080/", "zeko.localhost:8080", true, true, 403},
      {"a POST to the page", "POST http://zeko.localhost/main.js", "zeko.localhost", true, true, 200},
      {"a stray % in the path", "GET http://zeko.localhost/100%.txt", "zeko.localhost", true, true, 200},
      {"a stray % in the query", "GET http://zeko.localhost/index.html?v=100%", "zeko.localhost", true, true, 200},
      {"encoded dots", "GET http://zeko.localhost/assets/%2E%2E/main.js", "zeko.localhost", true, true, 200},
  };
  // The counter and the flag are atomic and the list has a mutex, because the serve function runs
  // on pool threads and not on this one.
  std::atomic<int> served = 0;
  std::atomic<bool> off_main = true;
  const auto main_id = std::this_thread::get_id();
  std::vector<std::string> urls;
  std::mutex urls_mutex;
  const auto answers = run_requests(cases, [&](const scheme::SchemeRequest& request) {
    ++served;
    if (std::this_thread::get_id() == main_id) off_main = false;
    {
      std::lock_guard lock(urls_mutex);
      urls.push_back(request.url);
    }
    scheme::SchemeAnswer a;
    a.status = 200;
    a.headers = {{"Access-Control-Allow-Origin", "http://zeko.localhost"}, {"Content-Type", "text/javascript"}};
    const std::string body = "console.log('served');";
    a.body.assign(body.begin(), body.end());
    return a;
  });

  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(status_of(answers[i]), cases[i].status) << cases[i].why << "\n" << answers[i];
  }
  EXPECT_NE(answers[0].find("Content-Type: text/javascript"), std::string::npos) << answers[0];
  EXPECT_NE(answers[0].find("Access-Control-Allow-Origin: http://zeko.localhost"), std::string::npos);
  EXPECT_NE(answers[0].find("console.log('served');"), std::string::npos);
  EXPECT_NE(answers[1].find("Proxy-Authenticate: Basic"), std::string::npos) << answers[1];
  // Five of the ten cases get as far as the serve function: the page, the POST, the two stray
  // percent signs and the encoded dots. The refused ones must be answered without calling it.
  EXPECT_EQ(served.load(), 5);
  EXPECT_TRUE(off_main.load()) << "answers are made on the worker pool";
  // Every target reaches the serving steps as it was sent.
  EXPECT_EQ(urls, (std::vector<std::string>{"http://zeko.localhost/main.js?x=1", "http://zeko.localhost/main.js",
                                            "http://zeko.localhost/100%.txt", "http://zeko.localhost/index.html?v=100%",
                                            "http://zeko.localhost/assets/%2E%2E/main.js"}));
}

TEST_F(OriginProxyTest, KeepsAConnectionForRequestsThatFollowAndReadsPastTheirBodies) {
  // One connection, everything written at once: a large chunked upload, then two requests.
  std::string wire;
  std::string auth;
  std::vector<std::string> urls;
  std::mutex urls_mutex;
  EventLoop loop;
  WorkerPool pool(2);
  OriginProxy proxy(loop, "zeko.localhost", [&](const scheme::SchemeRequest& request) {
    std::lock_guard lock(urls_mutex);
    urls.push_back(request.method + " " + request.url);
    const std::string body = "for " + request.url;
    return scheme::SchemeAnswer{200, {{"Content-Type", "text/plain"}}, {body.begin(), body.end()}};
  }, [&pool]() -> WorkerPool& { return pool; });
  // The credentials come from the proxy, so the requests can only be put together once it exists.
  auth = "Proxy-Authorization: Basic " + base64(proxy.user() + ":" + proxy.password()) + "\r\n";
  const std::string chunk(64 * 1024, 'x');
  wire = "POST http://zeko.localhost/upload HTTP/1.1\r\n" + auth + "Transfer-Encoding: chunked\r\n\r\n";
  // Chunk sizes are hexadecimal: 10000 is 65536, the length of the chunk, so 32 rounds make a body
  // of 2 MiB, and the chunk of size 0 ends it. If the proxy stopped short of that end, the rest of
  // the body would be taken for the next request.
  for (int i = 0; i < 32; ++i) wire += "10000\r\n" + chunk + "\r\n";
  wire += "0\r\n\r\n";
  wire += "GET http://zeko.localhost/second HTTP/1.1\r\n" + auth + "\r\n";
  // Only this last request asks for the close that lets http_exchange() finish. Its %zz is not a
  // valid escape and has to come through unchanged.
  wire += "GET http://zeko.localhost/third%zz HTTP/1.1\r\n" + auth + "Connection: close\r\n\r\n";
  std::string answer;
  std::thread client;
  loop.run([&] {
    client = std::thread([&, port = proxy.port(), poster = loop.poster()] {
      answer = http_exchange(port, wire);
      poster.post([&loop] { loop.request_exit(0); });
    });
  });
  client.join();
  EXPECT_EQ(urls, (std::vector<std::string>{"POST http://zeko.localhost/upload", "GET http://zeko.localhost/second",
                                            "GET http://zeko.localhost/third%zz"}));
  // Each search starts at the previous match, so finding all three shows that the answers came in
  // the order of the requests. A miss gives npos, and a search from npos misses too.
  const auto first = answer.find("for http://zeko.localhost/upload");
  const auto second = answer.find("HTTP/1.1 200 OK\r\n", first);
  const auto third = answer.find("for http://zeko.localhost/third%zz", second);
  EXPECT_TRUE(first != std::string::npos && second != std::string::npos && third != std::string::npos) << answer;
  EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << "and the proxy closed it as asked";
}

TEST_F(OriginProxyTest, AServeThatThrowsAnswers500) {
  const auto answers = run_requests({{"the page", "GET http://zeko.localhost/", "zeko.localhost", true, true, 500}},
                                    [](const scheme::SchemeRequest&) -> scheme::SchemeAnswer {
                                      // The lambda spells out its return type because a body that
                                      // only throws would be deduced as returning void.
                                      throw std::runtime_error("no table");
                                    });
  EXPECT_EQ(status_of(answers[0]), 500) << answers[0];
}

TEST(OriginProxy, EachLaunchHasItsOwnPassword) {
  // Both proxies live on the same loop at the same time, so they must not share a port either. No
  // request is sent, and the serve function is there only to construct them.
  EventLoop loop;
  WorkerPool pool(1);
  const auto serve = [](const scheme::SchemeRequest&) { return scheme::SchemeAnswer{}; };
  OriginProxy a(loop, "zeko.localhost", serve, [&pool]() -> WorkerPool& { return pool; });
  OriginProxy b(loop, "zeko.localhost", serve, [&pool]() -> WorkerPool& { return pool; });
  EXPECT_GE(a.password().size(), 32u);
  EXPECT_NE(a.password(), b.password());
  EXPECT_NE(a.port(), b.port());
}

}  // namespace
}  // namespace zeko::platform::gtk

// HTTPS against a TLS server that is not the tests' own library: a Node.js server, which speaks
// TLS 1.3 without ALPN and sends its session tickets after the handshake.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "facilities/http/http_facility.hpp"
#include "http_testing.hpp"

extern char** environ;

namespace zeko::net::test {
namespace {

// Listens on a loopback port of its own, prints that port, answers every request with its path.
constexpr const char* kServerScript = R"(
const fs = require('fs');
const [cert, key] = process.argv.slice(1);
const server = require('https').createServer({ cert: fs.readFileSync(cert), key: fs.readFileSync(key) },
  (req, res) => { res.writeHead(200, { 'Content-Type': 'text/plain' }); res.end('node saw ' + req.url); });
server.listen(0, '127.0.0.1', () => console.log(server.address().port));
)";

// The node process, stopped when the test ends.
class NodeTlsServer {
 public:
  NodeTlsServer() {
    std::array<int, 2> pipe_fds{};
    if (::pipe2(pipe_fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    const std::string cert = fixture("server-cert.pem").string();
    const std::string key = fixture("server-key.pem").string();
    std::string node = "node", flag = "-e", script = kServerScript;
    std::array<char*, 6> argv{node.data(), flag.data(), script.data(), const_cast<char*>(cert.c_str()),
                              const_cast<char*>(key.c_str()), nullptr};
    const int spawned = ::posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
      ::close(pipe_fds[0]);
      throw std::runtime_error("cannot start node");
    }
    std::string line;
    char c = 0;
    while (::read(pipe_fds[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(pipe_fds[0]);
    port_ = line.empty() ? 0 : std::stoi(line);
  }
  ~NodeTlsServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  NodeTlsServer(const NodeTlsServer&) = delete;
  NodeTlsServer& operator=(const NodeTlsServer&) = delete;
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

TEST(TlsPeer, AFetchReachesANodeHttpsServer) {
  NodeTlsServer node;
  ASSERT_GT(node.port(), 0) << "node did not start";
  TempDir dir;
  TestHost host{dir.path()};
  auto facility = make_http_facility(test_options());
  facility->setup(host);
  Driver driver{*facility};

  // By address and by name, both of which the certificate carries.
  for (const std::string authority : {"127.0.0.1", "localhost"}) {
    const std::string url = "https://" + authority + ":" + std::to_string(node.port()) + "/list.xml?v=1";
    auto result = driver.fetch(get(url));
    ASSERT_TRUE(std::holds_alternative<Response>(result)) << url << ": " << std::get<std::string>(result);
    EXPECT_EQ(std::get<Response>(result).status, 200) << url;
    EXPECT_EQ(std::get<Response>(result).body, "node saw /list.xml?v=1") << url;
  }
}

}  // namespace
}  // namespace zeko::net::test

/*
 * Binds a loopback port and gives one connection to a background thread, which reads the request,
 * sends the answer and keeps reading until the client closes or the server stops. The thread
 * passes request_ and closed_ to the callers under mutex_. It starts only when the socket and port
 * are ready, and is joined before the listener is closed.
 */
#include "raw_server.hpp"

#include <cstdlib>
#include <stdexcept>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zeko::net::test {
namespace {

// The request's length, once its head (and the body its Content-Length announces) is all there.
std::size_t complete_request(const std::string& received) {
  const auto end = received.find("\r\n\r\n");
  if (end == std::string::npos) return 0;
  std::size_t body = 0;
  const auto at = received.find("Content-Length: ");
  // The bound by end ignores a match inside the body. The 16 skips "Content-Length: " itself; with
  // end at 50 and a length of 10, the total is 50 + 4 + 10 = 64.
  if (at != std::string::npos && at < end) body = std::strtoul(received.c_str() + at + 16, nullptr, 10);
  const std::size_t total = end + 4 + body;
  return received.size() >= total ? total : 0;
}

}  // namespace

RawServer::RawServer(std::string answer) : answer_(std::move(answer)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Zeroed, so the port is 0 and bind picks a free one, which getsockname then writes back here.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener_ >= 0) ::close(listener_);
    throw std::runtime_error("cannot listen on loopback");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

RawServer::~RawServer() {
  // Has to precede the join: the thread may be waiting on a silent client, and sees the flag after
  // a poll of at most 50 ms.
  stop_ = true;
  thread_.join();
  ::close(listener_);
}

std::string RawServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool RawServer::wait_closed(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // The predicate is tested before waiting, so a close that came earlier returns true at once;
  // false means the limit passed.
  return changed_.wait_for(lock, limit, [this] { return closed_; });
}

std::string RawServer::request() const {
  std::lock_guard lock(mutex_);
  return request_;
}

bool RawServer::wait_readable(int fd) const {
  pollfd watch{fd, POLLIN, 0};
  while (!stop_) {
    if (::poll(&watch, 1, 50) > 0) return true;
  }
  return false;
}

void RawServer::serve() {
  if (!wait_readable(listener_)) return;
  const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection < 0) return;
  std::string received;
  char buffer[65536];
  bool answered = false;
  while (wait_readable(connection)) {
    const auto n = ::recv(connection, buffer, sizeof buffer, 0);
    // Zero is an orderly close and a negative value an error such as a reset; both count as
    // closed.
    if (n <= 0) {
      std::lock_guard lock(mutex_);
      closed_ = true;
      changed_.notify_all();
      break;
    }
    received.append(buffer, static_cast<std::size_t>(n));
    if (!answered && complete_request(received) > 0) {
      {
        // Stored before the answer goes out, so a test that has the answer can already read the
        // request.
        std::lock_guard lock(mutex_);
        request_ = received;
      }
      answered = true;
      for (std::size_t sent = 0; sent < answer_.size();) {
        // send may take only part of the bytes, and MSG_NOSIGNAL makes a closed peer an error, not
        // a SIGPIPE. The break leaves just this loop, so the close is still noted above.
        const auto m = ::send(connection, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
        if (m <= 0) break;
        sent += static_cast<std::size_t>(m);
      }
    }
  }
  ::close(connection);
}

}  // namespace zeko::net::test

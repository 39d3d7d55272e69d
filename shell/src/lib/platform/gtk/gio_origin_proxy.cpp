/*
 * Accepts loopback clients and has their requests answered on worker threads. Readiness of the
 * listening socket leads to accept_waiting(), which gives each client a numbered ProxyConnection.
 * A request passes through serve_later() to a worker, and its answer is posted back to the main
 * loop and matched to the connection by number. Client and proxy can both be gone by then, so a
 * worker carries only the number and a weak reference.
 */
#include "platform/gtk/gio_origin_proxy.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <stdexcept>

#include "platform/worker_pool.hpp"

namespace zeko::platform::gtk {
namespace {

constexpr std::string_view kProxyUser = "zeko";
constexpr std::size_t kPasswordBytes = 32;
constexpr int kListenBacklog = 128;

std::string random_password() {
  std::array<unsigned char, kPasswordBytes> bytes{};
  std::size_t filled = 0;
  // getrandom() may deliver fewer bytes than asked or be interrupted by a signal, so this goes on
  // until the array is full.
  while (filled < bytes.size()) {
    const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no random source for the page-origin proxy");
    }
    filled += static_cast<std::size_t>(n);
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  // Two hex digits per byte, high half first: 0xa7 becomes "a7", and 32 bytes make 64 characters.
  for (unsigned char b : bytes) {
    out += hex[b >> 4];
    out += hex[b & 0x0f];
  }
  return out;
}

// Takes ownership of the error, which may be null; the exception then says "no socket".
[[noreturn]] void cannot_listen(GError* raw_error) {
  GErrorPtr error(raw_error);
  throw std::runtime_error(std::string("the page-origin proxy cannot listen: ") +
                           (error ? error->message : "no socket"));
}

// A non-blocking TCP socket listening on 127.0.0.1, on a port the system picks.
GObjectPtr<GSocket> listen_on_loopback(unsigned& port) {
  GError* raw_error = nullptr;
  auto socket = GObjectPtr<GSocket>::adopt(
      g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &raw_error));
  if (!socket) cannot_listen(raw_error);
  auto loopback = GObjectPtr<GInetAddress>::adopt(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
  // Port 0 lets the system choose; the real number is read back from the bound address below.
  auto address = GObjectPtr<GSocketAddress>::adopt(g_inet_socket_address_new(loopback.get(), 0));
  g_socket_set_listen_backlog(socket.get(), kListenBacklog);
  if (!g_socket_bind(socket.get(), address.get(), FALSE, &raw_error) || !g_socket_listen(socket.get(), &raw_error)) {
    cannot_listen(raw_error);
  }
  // accept_waiting() accepts until nothing is left, which would block the main loop on a blocking
  // socket.
  g_socket_set_blocking(socket.get(), FALSE);
  auto bound = GObjectPtr<GSocketAddress>::adopt(g_socket_get_local_address(socket.get(), &raw_error));
  if (!bound) cannot_listen(raw_error);
  port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound.get()));
  if (port == 0) throw std::runtime_error("the page-origin proxy has no port");
  return socket;
}

}  // namespace

OriginProxy::OriginProxy(EventLoop& loop, std::string page_host, Serve serve, Workers workers)
    : loop_(loop),
      serve_(std::move(serve)),
      workers_(std::move(workers)),
      user_(kProxyUser),
      password_(random_password()),
      gate_(std::move(page_host), user_, password_),
      listener_(listen_on_loopback(port_)),
      self_(std::make_shared<OriginProxy*>(this)) {
  incoming_ = SourcePtr(g_socket_create_source(listener_.get(), G_IO_IN, nullptr));
  g_source_set_callback(incoming_.get(), G_SOURCE_FUNC(on_incoming), this, nullptr);
  g_source_attach(incoming_.get(), g_main_context_get_thread_default());
}

OriginProxy::~OriginProxy() {
  // The source goes first, since its callback holds a plain pointer to this proxy.
  incoming_.reset();
  connections_.clear();
  g_socket_close(listener_.get(), nullptr);
}

std::string OriginProxy::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

gboolean OriginProxy::on_incoming(GSocket*, GIOCondition, gpointer self) {
  auto* proxy = static_cast<OriginProxy*>(self);
  proxy->loop_.guard([proxy] { proxy->accept_waiting(); });
  return G_SOURCE_CONTINUE;
}

void OriginProxy::accept_waiting() {
  // One readiness can stand for several waiting clients, so all of them are accepted.
  for (;;) {
    GError* raw_error = nullptr;
    auto socket = GObjectPtr<GSocket>::adopt(g_socket_accept(listener_.get(), nullptr, &raw_error));
    GErrorPtr error(raw_error);
    if (!socket) return;  // none waiting, or none to be had now (the next readiness tries again)
    // Numbers are not reused, so a late answer cannot reach a newer client.
    const std::uint64_t id = next_id_++;
    auto connection = std::make_unique<ProxyConnection>(
        loop_, std::move(socket), gate_,
        ProxyConnection::Hooks{[this, id](scheme::SchemeRequest request) { serve_later(id, std::move(request)); },
                               [this, id] { connections_.erase(id); }});
    ProxyConnection& started = *connection;
    // Stored before start(), so that the hooks find the connection under its number. When start()
    // returns false the `closed` hook has not run, and the entry is removed here.
    connections_.emplace(id, std::move(connection));
    if (!started.start()) connections_.erase(id);
  }
}

void OriginProxy::serve_later(std::uint64_t id, scheme::SchemeRequest request) {
  std::weak_ptr<OriginProxy*> alive = self_;
  // `serve` is copied into the task, so the worker touches no member of a proxy that may be gone.
  workers_().post([alive, id, serve = serve_, request = std::move(request), poster = loop_.poster()]() mutable {
    scheme::SchemeAnswer answer;
    try {
      answer = serve(request);
    } catch (const std::exception& e) {
      const std::string_view text = e.what();
      // An exception from the serving steps becomes a plain-text 500 with its message as the body,
      // so the waiting client still gets an answer.
      answer = {500, {{"Content-Type", "text/plain"}}, {text.begin(), text.end()}};
    }
    // The proxy is only reached on the main thread, and only while it lives.
    poster.post([alive, id, answer = std::move(answer)] {
      if (auto self = alive.lock()) (*self)->answer(id, answer);
    });
  });
}

void OriginProxy::answer(std::uint64_t id, const scheme::SchemeAnswer& answer) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;  // the client went meanwhile
  // A false result means that the connection is over; it does not call `closed` on this path.
  if (!found->second->answer(answer)) connections_.erase(found);
}

}  // namespace zeko::platform::gtk

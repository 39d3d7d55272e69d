#pragma once
// The page origin's transport: a loopback HTTP proxy inside the shell that answers requests for
// the page host out of the internal scheme, refuses every other host and forwards nothing. Only
// the shell's own webviews know its per-launch password. Its own small HTTP/1.1 listener, so
// that every request target reaches the serving steps as the webview sent it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/gtk/gio_proxy_connection.hpp"
#include "platform/gtk/gtk_event_loop.hpp"
#include "platform/gtk/gtk_ptr.hpp"
#include "platform/origin_proxy/proxy_gate.hpp"
#include "scheme/embedded_scheme.hpp"

namespace zeko::platform { class WorkerPool; }

namespace zeko::platform::gtk {

class OriginProxy {
 public:
  using Serve = std::function<scheme::SchemeAnswer(const scheme::SchemeRequest&)>;
  using Workers = std::function<WorkerPool&()>;

  // Listens on 127.0.0.1, on a port the system picks. Throws std::runtime_error when it cannot.
  OriginProxy(EventLoop& loop, std::string page_host, Serve serve, Workers workers);
  ~OriginProxy();
  OriginProxy(const OriginProxy&) = delete;
  OriginProxy& operator=(const OriginProxy&) = delete;

  std::string url() const;  // "http://127.0.0.1:<port>"
  unsigned port() const { return port_; }
  const std::string& user() const { return user_; }
  const std::string& password() const { return password_; }

 private:
  static gboolean on_incoming(GSocket* listener, GIOCondition condition, gpointer self);
  void accept_waiting();
  void serve_later(std::uint64_t id, scheme::SchemeRequest request);
  void answer(std::uint64_t id, const scheme::SchemeAnswer& answer);

  EventLoop& loop_;
  Serve serve_;
  Workers workers_;
  std::string user_;
  std::string password_;
  origin_proxy::ProxyGate gate_;
  unsigned port_ = 0;  // set with listener_, so before it
  GObjectPtr<GSocket> listener_;
  SourcePtr incoming_;
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, std::unique_ptr<ProxyConnection>> connections_;  // main thread only
  std::shared_ptr<OriginProxy*> self_;  // answers from workers find the proxy only while it lives
};

}  // namespace zeko::platform::gtk

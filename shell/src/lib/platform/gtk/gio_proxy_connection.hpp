#pragma once
// One client connection of the page-origin proxy: a non-blocking socket on the main loop, pumped
// through the proxy's exchange. Reads only while the exchange wants bytes and everything it
// answered has been sent, so what a client can make it hold stays bounded.

#include <functional>

#include "platform/gtk/gtk_event_loop.hpp"
#include "platform/gtk/gtk_ptr.hpp"
#include "platform/origin_proxy/proxy_exchange.hpp"

namespace zeko::platform::gtk {

class ProxyConnection {
 public:
  struct Hooks {
    std::function<void(scheme::SchemeRequest)> serve;  // answer() follows, later
    std::function<void()> closed;                      // the owner lets go of this connection
  };

  // Main thread. `socket` is an accepted connection; `loop` and `gate` outlive this.
  ProxyConnection(EventLoop& loop, GObjectPtr<GSocket> socket, const origin_proxy::ProxyGate& gate, Hooks hooks);
  ~ProxyConnection();
  ProxyConnection(const ProxyConnection&) = delete;
  ProxyConnection& operator=(const ProxyConnection&) = delete;

  // Starts reading. False when the connection is over already.
  bool start() { return advance(); }
  // The serving steps' answer to the request handed to `serve`. False when the connection is
  // over: the owner then lets go of it.
  bool answer(const scheme::SchemeAnswer& answer);

 private:
  static gboolean on_ready(GSocket* socket, GIOCondition condition, gpointer self);
  bool read_some();
  bool advance();
  bool send_pending();
  void watch(GIOCondition condition);

  EventLoop& loop_;
  GObjectPtr<GSocket> socket_;
  origin_proxy::ProxyExchange exchange_;
  Hooks hooks_;
  std::string output_;
  std::size_t sent_ = 0;  // of output_
  GIOCondition watched_ = GIOCondition(0);
  SourcePtr source_;
};

}  // namespace zeko::platform::gtk

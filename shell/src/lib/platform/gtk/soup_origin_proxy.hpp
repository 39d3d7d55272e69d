#pragma once
// The page origin's transport: a loopback HTTP proxy inside the shell that answers requests for
// the page host out of the internal scheme, refuses every other host and forwards nothing. Only
// the shell's own webviews know its per-launch password.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/gtk/gtk_event_loop.hpp"
#include "platform/gtk/gtk_ptr.hpp"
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
  static void on_request(SoupServer* server, SoupServerMessage* message, const char* path, GHashTable* query,
                         gpointer self);
  static gboolean check_password(SoupAuthDomain* domain, SoupServerMessage* message, const char* user,
                                 const char* password, gpointer self);
  void handle(SoupServerMessage* message);
  void answer(std::uint64_t id, scheme::SchemeAnswer answer);

  EventLoop& loop_;
  std::string page_host_;
  Serve serve_;
  Workers workers_;
  std::string user_;
  std::string password_;
  GObjectPtr<SoupServer> server_;
  GObjectPtr<SoupAuthDomain> auth_;
  unsigned port_ = 0;
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, GObjectPtr<SoupServerMessage>> paused_;  // main thread only
  std::shared_ptr<OriginProxy*> self_;  // answers from workers find the proxy only while it lives
};

}  // namespace zeko::platform::gtk

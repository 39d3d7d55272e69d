/*
 * Listens on a loopback port and answers authenticated requests for the page host by running the
 * supplied serve function on a worker. libsoup's callbacks and every touch of a message stay on
 * the main thread; a worker gets only a copied request and a numeric id. The message waits paused
 * in a map under that id until the answer is posted back through the event loop, which fills it in
 * and resumes it. Requests for other hosts are refused at once and never reach a worker.
 */
#include "platform/gtk/soup_origin_proxy.hpp"

#include <sys/random.h>

#include <array>
#include <stdexcept>

#include "platform/worker_pool.hpp"

namespace zeko::platform::gtk {
namespace {

constexpr std::string_view kProxyUser = "zeko";
constexpr std::size_t kPasswordBytes = 32;

std::string random_password() {
  std::array<unsigned char, kPasswordBytes> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from what is filled already.
    const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no random source for the page-origin proxy");
    }
    filled += static_cast<std::size_t>(n);
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  // Each byte gives two digits, high half first: 0xa7 becomes "a7", so 32 bytes make a
  // 64-character password.
  for (unsigned char b : bytes) {
    out += hex[b >> 4];
    out += hex[b & 0x0f];
  }
  return out;
}

// Equal texts, in a time that does not depend on where they differ.
bool same_secret(std::string_view a, std::string_view b) {
  // Unequal lengths are marked up front because the loop covers only the shared prefix: "abc"
  // against "abcd" shows no differing byte, yet must not match.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Copies method, URL, headers and body, so the result stays valid on a worker without touching
// libsoup's objects.
scheme::SchemeRequest read_request(SoupServerMessage* message) {
  scheme::SchemeRequest request;
  request.method = soup_server_message_get_method(message);
  GCharPtr uri(g_uri_to_string(soup_server_message_get_uri(message)));
  request.url = uri.get();
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_server_message_get_request_headers(message));
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) request.headers.emplace_back(name, value);
  SoupMessageBody* body = soup_server_message_get_request_body(message);
  if (body && body->data && body->length > 0) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(body->data);
    request.body.assign(data, data + body->length);
  }
  return request;
}

}  // namespace

OriginProxy::OriginProxy(EventLoop& loop, std::string page_host, Serve serve, Workers workers)
    : loop_(loop),
      page_host_(std::move(page_host)),
      serve_(std::move(serve)),
      workers_(std::move(workers)),
      user_(kProxyUser),
      password_(random_password()),
      server_(GObjectPtr<SoupServer>::adopt(soup_server_new("server-header", nullptr, nullptr))),
      self_(std::make_shared<OriginProxy*>(this)) {
  // The TRUE for "proxy" makes the challenge a 407 for proxy credentials rather than a site's 401.
  // libsoup checks it before calling the request handler.
  auth_ = GObjectPtr<SoupAuthDomain>::adopt(
      soup_auth_domain_basic_new("realm", "zeko", "proxy", TRUE, nullptr));
  soup_auth_domain_add_path(auth_.get(), "");
  soup_auth_domain_basic_set_auth_callback(auth_.get(), check_password, this, nullptr);
  soup_server_add_auth_domain(server_.get(), auth_.get());
  soup_server_add_handler(server_.get(), nullptr, on_request, this, nullptr);

  GError* raw_error = nullptr;
  // Port 0 lets the system choose, so the actual port is read back from the listening URI below.
  if (!soup_server_listen_local(server_.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &raw_error)) {
    GErrorPtr error(raw_error);
    throw std::runtime_error(std::string("the page-origin proxy cannot listen: ") + error->message);
  }
  GSList* uris = soup_server_get_uris(server_.get());
  if (uris) port_ = static_cast<unsigned>(g_uri_get_port(static_cast<GUri*>(uris->data)));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  if (port_ == 0) throw std::runtime_error("the page-origin proxy has no port");
}

// Both libsoup callbacks hold a raw pointer to this object, so the server is disconnected before
// any member goes.
OriginProxy::~OriginProxy() {
  soup_server_disconnect(server_.get());
  paused_.clear();
}

std::string OriginProxy::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

gboolean OriginProxy::check_password(SoupAuthDomain*, SoupServerMessage*, const char* user, const char* password,
                                     gpointer self) {
  const auto* proxy = static_cast<const OriginProxy*>(self);
  if (!user || !password) return FALSE;
  // Both comparisons are made before they are combined, so a wrong user name does not cut the
  // check short.
  const bool user_ok = same_secret(user, proxy->user_);
  const bool password_ok = same_secret(password, proxy->password_);
  return user_ok && password_ok;
}

void OriginProxy::on_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer self) {
  auto* proxy = static_cast<OriginProxy*>(self);
  proxy->loop_.guard([&] { proxy->handle(message); });
}

void OriginProxy::handle(SoupServerMessage* message) {
  GUri* uri = soup_server_message_get_uri(message);
  const char* host = g_uri_get_host(uri);
  const int port = g_uri_get_port(uri);
  const char* scheme = g_uri_get_scheme(uri);
  // Only the page origin itself: its host, plain http, the default port.
  const bool for_page = host && page_host_ == host && scheme && std::string_view(scheme) == "http" &&
                        (port == -1 || port == 80);
  // Port 8080 or an https URL, for example, ends here with 403, before an id is taken or the
  // message paused.
  if (!for_page) {
    soup_server_message_set_status(message, SOUP_STATUS_FORBIDDEN, nullptr);
    return;
  }

  const std::uint64_t id = next_id_++;
  // The map's own reference keeps the message alive while it waits.
  paused_.emplace(id, GObjectPtr<SoupServerMessage>::ref(message));
  soup_server_message_pause(message);

  std::weak_ptr<OriginProxy*> alive = self_;
  // The task takes its own copy of the serve function and a poster, so it needs nothing from the
  // proxy while running.
  workers_().post([alive, id, serve = serve_, request = read_request(message), poster = loop_.poster()]() mutable {
    scheme::SchemeAnswer answer;
    try {
      answer = serve(request);
    } catch (const std::exception& e) {
      // A failure becomes a 500 with the exception's text as body, so the paused request still
      // gets an answer.
      answer = {SOUP_STATUS_INTERNAL_SERVER_ERROR, {{"Content-Type", "text/plain"}}, {}};
      const std::string_view text = e.what();
      answer.body.assign(text.begin(), text.end());
    }
    // The proxy is only reached on the main thread, and only while it lives.
    poster.post([alive, id, answer = std::move(answer)]() mutable {
      if (auto self = alive.lock()) (*self)->answer(id, std::move(answer));
    });
  });
}

void OriginProxy::answer(std::uint64_t id, scheme::SchemeAnswer answer) {
  const auto found = paused_.find(id);
  if (found == paused_.end()) return;
  // Taking the entry out first means an id is answered at most once; the local reference holds the
  // message until it is resumed.
  GObjectPtr<SoupServerMessage> message = std::move(found->second);
  paused_.erase(found);

  SoupServerMessage* m = message.get();
  soup_server_message_set_status(m, static_cast<guint>(answer.status), nullptr);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(m);
  // Replacing means that a name listed twice keeps its last value.
  for (const auto& [name, value] : answer.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());
  if (!answer.body.empty()) {
    // The body is copied because the answer dies when this method returns, while libsoup may still
    // be sending.
    soup_message_body_append(soup_server_message_get_response_body(m), SOUP_MEMORY_COPY, answer.body.data(),
                             answer.body.size());
  }
  soup_server_message_unpause(m);
}

}  // namespace zeko::platform::gtk

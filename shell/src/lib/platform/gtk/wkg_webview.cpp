#include "platform/gtk/wkg_webview.hpp"

#include <atomic>
#include <stdexcept>

#include "acl/page_origin.hpp"
#include "platform/gtk/gio_origin_proxy.hpp"

namespace zeko::platform::gtk {
namespace {

struct UserScriptTraits {
  static void ref(WebKitUserScript* s) { webkit_user_script_ref(s); }
  static void unref(WebKitUserScript* s) { webkit_user_script_unref(s); }
};

struct CredentialDeleter {
  void operator()(WebKitCredential* c) const { webkit_credential_free(c); }
};

// The message as JSON text: the bridge posts a JSON string; any other value is serialised.
std::string message_text(JSCValue* value) {
  GCharPtr text(jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0));
  return text ? std::string(text.get()) : std::string();
}

// An ASCII text as a script value, made from bytes rather than from a C string: it is taken as it
// stands, without the conversion to UTF-16 that a C string goes through first. The text goes with
// the bytes object, whoever keeps it longest.
GObjectPtr<JSCValue> script_text(JSCContext* context, std::string ascii) {
  auto text = std::make_unique<std::string>(std::move(ascii));
  const BytesPtr bytes(g_bytes_new_with_free_func(
      text->data(), text->size(), [](gpointer owned) { std::unique_ptr<std::string>(static_cast<std::string*>(owned)); },
      text.get()));
  (void)text.release();  // the bytes object's now
  return GObjectPtr<JSCValue>::adopt(jsc_value_new_string_from_bytes(context, bytes.get()));
}

// Owns one reply's ticket: however the sink ends, its pending entry is released on the main
// thread. An answer releases the entry itself when it runs; the ticket releases it only when no
// answer was ever given. (On the main thread a post runs at once, so a release posted there when
// the last holder lets go could overtake an answer still queued from a worker.)
class ReplyTicket {
 public:
  template <class Pending>
  ReplyTicket(EventLoop::Poster poster, std::weak_ptr<Pending> pending, std::uint64_t id)
      : poster_(std::move(poster)),
        answer_([pending, id](PageReply& reply) {
          if (auto p = pending.lock()) p->answer(id, reply);
        }),
        release_([pending, id] {
          if (auto p = pending.lock()) p->items.erase(id);
        }) {}
  ~ReplyTicket() {
    if (!answered_.load()) poster_.post(release_);
  }
  ReplyTicket(const ReplyTicket&) = delete;
  ReplyTicket& operator=(const ReplyTicket&) = delete;

  void answer(PageReply reply) const {
    answered_.store(true);
    poster_.post([answer = answer_, reply = std::move(reply)]() mutable { answer(reply); });
  }

 private:
  mutable std::atomic<bool> answered_{false};
  EventLoop::Poster poster_;
  std::function<void(PageReply&)> answer_;
  std::function<void()> release_;
};

}  // namespace

Webview::Webview(EventLoop& loop, WebKitWebContext* context, const OriginProxy& proxy, std::string window_label,
                 platform::WebviewSetup setup)
    : loop_(loop),
      proxy_(proxy),
      window_label_(std::move(window_label)),
      setup_(std::move(setup)),
      page_origin_(acl::origin_of(setup_.url).value_or("")) {
  if (page_origin_.empty()) throw std::runtime_error("the page's URL has no origin: " + setup_.url);
  content_ = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  for (const auto& source : setup_.scripts) {
    if (source.empty()) continue;
    auto script = RefPtr<WebKitUserScript, UserScriptTraits>::adopt(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content_.get(), script.get());
  }
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(
          content_.get(), setup_.message_handler_name.c_str(), nullptr)) {
    throw std::runtime_error("the webview's message handler cannot be registered");
  }
  const std::string signal = "script-message-with-reply-received::" + setup_.message_handler_name;
  message_signal_ = SignalConnection(content_.get(), signal.c_str(), as_callback(on_script_message), this);

  auto* view = static_cast<WebKitWebView*>(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content_.get(), nullptr));
  if (!view) throw std::runtime_error("the webview cannot be created");
  view_ = ref_sink(view);

  // Transparent, so that the window's own clear background shows wherever the page paints nothing.
  const GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(view_.get(), &clear);
  authenticate_signal_ = SignalConnection(view_.get(), "authenticate", as_callback(on_authenticate), this);
  policy_signal_ = SignalConnection(view_.get(), "decide-policy", as_callback(on_decide_policy), this);
  load_signal_ = SignalConnection(view_.get(), "load-changed", as_callback(on_load_changed), this);
}

Webview::~Webview() {
  message_signal_.disconnect();
  authenticate_signal_.disconnect();
  policy_signal_.disconnect();
  load_signal_.disconnect();
  webkit_user_content_manager_unregister_script_message_handler(content_.get(), setup_.message_handler_name.c_str());
}

GtkWidget* Webview::widget() const { return GTK_WIDGET(view_.get()); }

void Webview::load() { webkit_web_view_load_uri(view_.get(), setup_.url.c_str()); }

gboolean Webview::on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer self) {
  auto* webview = static_cast<Webview*>(self);
  webview->loop_.guard([&] { webview->handle_message(value, reply); });
  return TRUE;  // the reply is ours to give
}

void Webview::handle_message(JSCValue* value, WebKitScriptMessageReply* reply) {
  const std::uint64_t id = pending_->next_id++;
  pending_->items.emplace(id, Pending{ScriptReplyPtr::ref(reply), GObjectPtr<JSCContext>::ref(jsc_value_get_context(value))});
  auto ticket = std::make_shared<ReplyTicket>(loop_.poster(), std::weak_ptr<PendingReplies>(pending_), id);

  const PageInfo page{window_label_, window_label_, committed_uri_};
  setup_.on_message(message_text(value), page, [ticket](PageReply answer) { ticket->answer(std::move(answer)); });
}

void Webview::PendingReplies::answer(std::uint64_t id, PageReply& reply) {
  const auto found = items.find(id);
  if (found == items.end()) return;
  Pending pending = std::move(found->second);
  items.erase(found);
  auto value = GObjectPtr<JSCValue>::adopt(jsc_value_new_from_json(pending.js.get(), reply.json.c_str()));
  if (!value || !jsc_value_is_object(value.get())) {
    webkit_script_message_reply_return_error_message(pending.reply.get(), "the shell's reply is not JSON");
    return;
  }
  if (reply.bytes_base64) {
    auto& pieces = *reply.bytes_base64;
    if (pieces.size() == 1) {
      auto text = script_text(pending.js.get(), std::move(pieces.front()));
      jsc_value_object_set_property(value.get(), "bytes", text.get());
    } else {
      std::vector<GObjectPtr<JSCValue>> texts;
      const PtrArrayPtr held(g_ptr_array_sized_new(static_cast<guint>(pieces.size())));
      for (auto& piece : pieces) {
        texts.push_back(script_text(pending.js.get(), std::move(piece)));
        g_ptr_array_add(held.get(), texts.back().get());
      }
      auto list = GObjectPtr<JSCValue>::adopt(jsc_value_new_array_from_garray(pending.js.get(), held.get()));
      jsc_value_object_set_property(value.get(), "bytes", list.get());
    }
  }
  webkit_script_message_reply_return_value(pending.reply.get(), value.get());
}

bool Webview::on_page_origin(const char* uri) const { return uri && acl::is_on_origin(uri, page_origin_); }

gboolean Webview::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) {
  auto* webview = static_cast<Webview*>(self);
  gboolean handled = FALSE;
  webview->loop_.guard([&] {
    if (webview->refuses(decision, type)) {
      webkit_policy_decision_ignore(decision);
      handled = TRUE;
    }
  });
  return handled;  // what is not refused gets the webview's own handling
}

// The window shows the page origin and nothing else: a navigation elsewhere (a script's, a
// link's, a form's, a redirect's) is refused before anything is asked of the other server, and
// no other window is ever opened. WebKitGTK does not tell a frame's navigation from the window's,
// so frames keep to the page origin as well. Links meant for outside open in the browser by the
// link-click rule, never here.
bool Webview::refuses(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) const {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      return !on_page_origin(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      return true;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return false;
      return !on_page_origin(webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response)));
    }
  }
  return true;
}

void Webview::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* webview = static_cast<Webview*>(self);
  webview->loop_.guard([&] {
    const gchar* uri = webkit_web_view_get_uri(view);
    webview->committed_uri_ = uri ? uri : "";
  });
}

gboolean Webview::on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer self) {
  auto* webview = static_cast<Webview*>(self);
  gboolean handled = FALSE;
  webview->loop_.guard([&] { handled = webview->answer_proxy_challenge(request) ? TRUE : FALSE; });
  return handled;
}

// The proxy's credential goes to the shell's own proxy only, once per challenge.
bool Webview::answer_proxy_challenge(WebKitAuthenticationRequest* request) const {
  if (!webkit_authentication_request_is_for_proxy(request)) return false;  // the webview's own handling
  const gchar* host = webkit_authentication_request_get_host(request);
  const bool ours = host && std::string_view(host) == "127.0.0.1" &&
                    webkit_authentication_request_get_port(request) == proxy_.port();
  if (!ours || webkit_authentication_request_is_retry(request)) {
    webkit_authentication_request_cancel(request);
    return true;
  }
  std::unique_ptr<WebKitCredential, CredentialDeleter> credential(webkit_credential_new(
      proxy_.user().c_str(), proxy_.password().c_str(), WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION));
  webkit_authentication_request_authenticate(request, credential.get());
  return true;
}

}  // namespace zeko::platform::gtk

#pragma once
// One webview of a window: its injected scripts, its command channel to the shell, the
// credential it gives the page-origin proxy, and the rule that it shows only the page origin.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/gtk/gtk_event_loop.hpp"
#include "platform/gtk/gtk_ptr.hpp"
#include "platform/platform_backend.hpp"

namespace zeko::platform::gtk {

class OriginProxy;

class Webview {
 public:
  Webview(EventLoop& loop, WebKitWebContext* context, const OriginProxy& proxy, std::string window_label,
          platform::WebviewSetup setup);
  ~Webview();
  Webview(const Webview&) = delete;
  Webview& operator=(const Webview&) = delete;

  GtkWidget* widget() const;
  void load();

 private:
  struct Pending {
    ScriptReplyPtr reply;
    GObjectPtr<JSCContext> js;  // where the reply value is made
  };
  // Replies waiting for their answer; main thread only. Answers find it only while it lives.
  struct PendingReplies {
    std::map<std::uint64_t, Pending> items;
    std::uint64_t next_id = 1;
    void answer(std::uint64_t id, PageReply& reply);
  };

  static gboolean on_script_message(WebKitUserContentManager* manager, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_authenticate(WebKitWebView* view, WebKitAuthenticationRequest* request, gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  bool refuses(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) const;
  bool on_page_origin(const char* uri) const;
  void handle_message(JSCValue* value, WebKitScriptMessageReply* reply);
  bool answer_proxy_challenge(WebKitAuthenticationRequest* request) const;

  EventLoop& loop_;
  const OriginProxy& proxy_;
  std::string window_label_;
  platform::WebviewSetup setup_;
  std::string page_origin_;
  // The URL of the document now shown, from the moment it was committed: what a message is
  // tested against. The view's own address names the next document as soon as a load starts.
  std::string committed_uri_;
  GObjectPtr<WebKitUserContentManager> content_;
  GObjectPtr<WebKitWebView> view_;
  std::shared_ptr<PendingReplies> pending_ = std::make_shared<PendingReplies>();
  SignalConnection message_signal_;
  SignalConnection authenticate_signal_;
  SignalConnection policy_signal_;
  SignalConnection load_signal_;
};

}  // namespace zeko::platform::gtk

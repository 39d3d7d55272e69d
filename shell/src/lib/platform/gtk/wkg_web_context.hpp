#pragma once
// The webview's web context: a persistent per-user profile, and the page origin reached through
// the shell's loopback proxy for plain http only.

#include <filesystem>
#include <string>

#include "platform/gtk/gtk_ptr.hpp"

namespace zeko::platform::gtk {

struct WebProfile {
  std::filesystem::path data_dir;   // local storage, IndexedDB, cookies of the webview
  std::filesystem::path cache_dir;
};

class WebContext {
 public:
  WebContext(const WebProfile& profile, const std::string& proxy_url);
  WebKitWebContext* get() const { return context_.get(); }

 private:
  GObjectPtr<WebKitWebsiteDataManager> data_manager_;
  GObjectPtr<WebKitWebContext> context_;
};

}  // namespace zeko::platform::gtk

#include "platform/gtk/wkg_web_context.hpp"

#include <stdexcept>

#include "platform/private_folder.hpp"

namespace zeko::platform::gtk {

WebContext::WebContext(const WebProfile& profile, const std::string& proxy_url) {
  // The page's local storage (the register among it) and the webview's caches: the owner's alone.
  make_private_folder(profile.data_dir);
  make_private_folder(profile.cache_dir);
  data_manager_ = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", profile.data_dir.c_str(), "base-cache-directory", profile.cache_dir.c_str(), nullptr));
  if (!data_manager_) throw std::runtime_error("the webview's data manager cannot be created");

  // Only plain http goes to the proxy; the reader service on this machine is reached directly.
  // No "localhost" pattern here: it would take the page host, a name under .localhost, with it.
  const gchar* const ignore_hosts[] = {"localhost:8020", "127.0.0.1", "::1", nullptr};
  ProxySettingsPtr settings(webkit_network_proxy_settings_new(nullptr, ignore_hosts));
  webkit_network_proxy_settings_add_proxy_for_scheme(settings.get(), "http", proxy_url.c_str());
  webkit_website_data_manager_set_network_proxy_settings(data_manager_.get(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                         settings.get());

  context_ = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(data_manager_.get()));
  if (!context_) throw std::runtime_error("the webview's web context cannot be created");
}

}  // namespace zeko::platform::gtk

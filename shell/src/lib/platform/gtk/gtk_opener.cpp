#include "platform/gtk/gtk_opener.hpp"

#include <stdexcept>

#include "platform/gtk/gtk_ptr.hpp"

namespace zeko::platform::gtk {

void GioOpener::open_url(const std::string& url) {
  GError* raw_error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw_error)) {
    GErrorPtr error(raw_error);
    throw std::runtime_error(error ? error->message : "cannot open " + url);
  }
}

}  // namespace zeko::platform::gtk

#include "platform/gtk/gtk_opener.hpp"

#include <sys/stat.h>

#include <stdexcept>

#include "platform/gtk/gtk_ptr.hpp"

namespace zeko::platform::gtk {
namespace {

// The mask is the process's, so it is only lent for the launch: on the main thread, which is
// also where the webview starts its own processes, so none of them is started under it.
class LentFileMask {
 public:
  explicit LentFileMask(std::optional<unsigned> mask) {
    if (mask) previous_ = ::umask(static_cast<mode_t>(*mask));
  }
  ~LentFileMask() {
    if (previous_) ::umask(*previous_);
  }
  LentFileMask(const LentFileMask&) = delete;
  LentFileMask& operator=(const LentFileMask&) = delete;

 private:
  std::optional<mode_t> previous_;
};

}  // namespace

void GioOpener::open_url(const std::string& url) {
  GError* raw_error = nullptr;
  bool launched = false;
  {
    LentFileMask lent(user_file_mask_);
    launched = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw_error);
  }
  if (!launched) {
    GErrorPtr error(raw_error);
    throw std::runtime_error(error ? error->message : "cannot open " + url);
  }
}

}  // namespace zeko::platform::gtk

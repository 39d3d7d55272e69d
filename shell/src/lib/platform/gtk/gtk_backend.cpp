// The GTK and WebKitGTK backend of the shell.

#include <map>
#include <stdexcept>

#include "app/platform_backend.hpp"
#include "platform/gtk/gtk_event_loop.hpp"
#include "platform/gtk/gtk_opener.hpp"
#include "platform/gtk/gtk_window.hpp"
#include "platform/gtk/gio_origin_proxy.hpp"
#include "platform/gtk/wkg_web_context.hpp"
#include "platform/gtk/wkg_webview.hpp"
#include "platform/private_folder.hpp"

namespace zeko::platform::gtk {
namespace {

// Gets the arguments from /proc, so no caller has to pass argc and argv. The result is empty when
// the file cannot be read.
std::vector<std::string> read_command_line() {
  gchar* raw = nullptr;
  gsize length = 0;
  if (!g_file_get_contents("/proc/self/cmdline", &raw, &length, nullptr)) return {};
  const GCharPtr owned(raw);
  // Built with the explicit length, because the data has a NUL after each argument and would
  // otherwise end at the first.
  const std::string all(raw, length);
  std::vector<std::string> args;
  std::size_t start = 0;
  // For "a\0b\0" the cuts are at 1 and 3, and start then reaches the size 4, so the final NUL adds
  // no empty argument. An empty argument in the middle is kept.
  while (start < all.size()) {
    const std::size_t end = all.find('\0', start);
    args.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return args;
}

// Owns the event loop, the page-origin proxy, the web context and the windows, and is itself the
// registry that looks windows up by label. All webviews share one proxy and one web context.
class GtkBackend final : public app::PlatformBackend, public platform::WindowRegistry {
 public:
  explicit GtkBackend(app::BackendOptions options)
      : options_(std::move(options)), command_line_(read_command_line()), opener_(options_.user_file_mask) {
    if (!command_line_.empty()) {
      // The program's name names its windows' class for the desktop.
      GCharPtr base(g_path_get_basename(command_line_.front().c_str()));
      g_set_prgname(base.get());
    }
  }

  ~GtkBackend() override {
    // Windows and their webviews go while the loop, proxy and web context they were built with
    // still exist.
    windows_.clear();
    closed_.clear();
  }

  std::filesystem::path local_app_data_dir() const override {
    const gchar* dir = g_get_user_data_dir();
    if (!dir || !*dir) throw std::runtime_error("the user's application-data folder cannot be found");
    return dir;
  }

  std::vector<std::string> command_line() const override { return command_line_; }
  platform::WindowRegistry& windows() override { return *this; }
  platform::Opener& opener() override { return opener_; }

  platform::Window* find(std::string_view label) override {
    const auto found = windows_.find(std::string(label));
    return found == windows_.end() ? nullptr : found->second.get();
  }

  void create_window(const context::WindowConfig& config, const context::Icon& icon,
                     app::WebviewSetup setup) override {
    if (windows_.contains(config.label)) throw std::runtime_error("a window labelled " + config.label + " exists");
    // Has to come before the webview, which dereferences both the context and the proxy, and
    // before `setup` is moved from.
    ensure_page_origin(setup);
    auto webview = std::make_unique<Webview>(loop_, web_context_->get(), *proxy_, config.label, std::move(setup));
    // The callback keeps its own copy of the label, since `config` is only a reference and the
    // window lives on after this call.
    const std::string label = config.label;
    auto window = std::make_unique<ShellWindow>(loop_, config, icon, std::move(webview),
                                                [this, label] { on_window_destroyed(label); });
    ShellWindow& shown = *window;
    // Registered before it is shown, so the window can already be found by label during show().
    // `shown` stays valid because the map takes over the pointer, not the object.
    windows_.emplace(label, std::move(window));
    shown.show(config);
  }

  int run(std::function<void()> on_ready) override { return loop_.run(std::move(on_ready)); }

 private:
  // The proxy and the web context are made with the first webview, once.
  void ensure_page_origin(const app::WebviewSetup& setup) {
    // The proxy comes first because the web context is given its URL.
    if (!proxy_) proxy_ = std::make_unique<OriginProxy>(loop_, options_.page_host, options_.serve, options_.workers);
    // The first window's setup decides the profile folders; the profile in later setups is not
    // looked at here.
    if (!web_context_) {
      const gchar* cache = g_get_user_cache_dir();
      const std::filesystem::path data_folder = setup.profile_parent / setup.profile_name;
      const std::filesystem::path cache_folder = std::filesystem::path(cache ? cache : "") / setup.profile_name;
      // The application's own folders, before the webview writes anything into them.
      make_private_folder(data_folder);
      make_private_folder(cache_folder);
      web_context_ = std::make_unique<WebContext>(WebProfile{data_folder / "webview", cache_folder / "webview"},
                                                  proxy_->url());
    }
  }

  void on_window_destroyed(const std::string& label) {
    const auto found = windows_.find(label);
    // A label that is no longer registered is ignored, so a repeated notice does nothing.
    if (found == windows_.end()) return;
    // Destroyed inside its own signal: keep the object until the backend goes.
    closed_.push_back(std::move(found->second));
    windows_.erase(found);
    // Closing the last window ends the loop with exit code 0. Windows kept in closed_ do not
    // count.
    if (windows_.empty()) loop_.request_exit(0);
  }

  // The order of these members matters: opener_ is built from options_, and the proxy, context and
  // windows, declared after loop_, are destroyed before it.
  app::BackendOptions options_;
  std::vector<std::string> command_line_;
  EventLoop loop_;
  GioOpener opener_;
  std::unique_ptr<OriginProxy> proxy_;
  std::unique_ptr<WebContext> web_context_;
  std::map<std::string, std::unique_ptr<ShellWindow>> windows_;
  std::vector<std::unique_ptr<ShellWindow>> closed_;
};

}  // namespace
}  // namespace zeko::platform::gtk

namespace zeko::app {

// Building the backend also builds its EventLoop, so this throws std::runtime_error when the
// display cannot be opened.
std::unique_ptr<PlatformBackend> make_platform_backend(BackendOptions options) {
  return std::make_unique<platform::gtk::GtkBackend>(std::move(options));
}

}  // namespace zeko::app

#pragma once
// What the shell needs from a desktop toolkit: the event loop, windows with their webviews, the
// page origin's transport, the user's folders and the desktop's services. Each backend (gtk/
// here) implements it with a factory of its own, which the executable hands to the shell; nothing
// outside the backend sees a toolkit type.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/invocation.hpp"
#include "context/app_context.hpp"
#include "scheme/embedded_scheme.hpp"

namespace zeko::base { class WorkerPool; }

namespace zeko::platform {

class WindowRegistry;
class Opener;
class ProxyResolver;

// The answer to one page message; may be called from any thread.
using MessageReplySink = std::function<void(PageReply reply)>;

struct WebviewSetup {
  std::string url;                        // the page's URL on the page origin
  std::vector<std::string> scripts;       // run in this order at document start, top frame only
  std::string message_handler_name;       // the name page scripts post their commands to
  // A message from the page, on the main thread.
  std::function<void(std::string_view message_json, const PageInfo& page, MessageReplySink reply)> on_message;
  std::string profile_name;               // names the webview's per-user profile folder
  std::filesystem::path profile_parent;   // the user's application-data folder
};

struct BackendOptions {
  // Answers a request to the page origin; called on a worker thread, must be thread-safe.
  std::function<scheme::SchemeAnswer(const scheme::SchemeRequest&)> serve;
  std::string page_host;                  // the page origin's host, e.g. "zeko.localhost"
  std::function<base::WorkerPool&()> workers;
  // The file mask of programs started for the user; unset, they inherit the shell's own.
  std::optional<unsigned> user_file_mask;
};

class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;

  // The user's local application-data folder; throws std::runtime_error when there is none.
  virtual std::filesystem::path local_app_data_dir() const = 0;
  virtual std::vector<std::string> command_line() const = 0;
  virtual WindowRegistry& windows() = 0;
  virtual Opener& opener() = 0;
  // Shared: the HTTP client's threads may still ask while the shell is taken down.
  virtual std::shared_ptr<const ProxyResolver> proxy_resolver() = 0;

  // Main thread, inside run(). Throws std::runtime_error when the window or its webview cannot be made.
  virtual void create_window(const context::WindowConfig& config, const context::Icon& icon,
                             WebviewSetup webview) = 0;

  // Runs the event loop on the calling thread; `on_ready` runs as its first event. Returns the
  // exit code once the last window is gone (0) or a quit request arrives (0). A failure thrown
  // inside any event handler is reported when it happens, ends the loop and is thrown again here.
  virtual int run(std::function<void()> on_ready) = 0;
};

// Creates a backend with its event loop; throws std::runtime_error when it cannot.
using BackendFactory = std::function<std::unique_ptr<PlatformBackend>(BackendOptions options)>;

}  // namespace zeko::platform

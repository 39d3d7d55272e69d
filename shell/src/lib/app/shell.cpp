/*
 * Assembles the running application and connects its parts. The constructor creates the backend,
 * then registers and sets up the facilities; run enters the event loop, whose ready callback opens
 * the configured windows. Page messages go from a window's webview to the channel, which holds
 * callbacks for finding a facility or calling the application's handler. Once the loop has
 * returned, the facilities get their exit event.
 */
#include "app/shell.hpp"

#include "app/core_facilities.hpp"
#include "app/failure.hpp"
#include "bridge/scripts.hpp"
#include "facilities/window_facility.hpp"

namespace zeko::app {
namespace {

constexpr std::string_view kCannotRun = "the application cannot run: ";

std::string page_host() {
  constexpr std::string_view prefix = "http://";
  return std::string(scheme::kPageOrigin.substr(prefix.size()));
}

// The page's URL: the window URL "index.html" is the origin's root; any other resolves against it.
std::string page_url_for(const std::string& window_url) {
  // One leading slash is dropped below, so "/a.html" and "a.html" give the same URL.
  if (window_url.empty() || window_url == "index.html") return std::string(scheme::kPageUrl);
  return std::string(scheme::kPageUrl) + (window_url.front() == '/' ? window_url.substr(1) : window_url);
}

}  // namespace

// context_ is declared first and so initialised first, which authority_ and scheme_ need as they
// read from it. The channel's look-up searches the facility list when called, so facilities
// registered later in this constructor are found too.
Shell::Shell(context::AppContext context, Builder builder)
    : context_(std::move(context)),
      authority_(context_.permissions, std::string(scheme::kPageOrigin)),
      scheme_(context_.assets, std::string(scheme::kPageOrigin)),
      launch_key_(builder.launch_key()),
      command_handler_(builder.command_handler()),
      channel_(launch_key_, authority_, [this](std::string_view name) { return find_facility(name); },
               [this](Invocation& call) { return command_handler_(call); }) {
  // A fixed webview runtime only exists on the platform whose webview ships one; none is named.

  try {
    // The callbacks capture this shell, so they must not be called after it is gone. Passing the
    // pool as a callback keeps it from being created here.
    backend_ = make_platform_backend(BackendOptions{
        [this](const scheme::SchemeRequest& request) { return scheme_.serve(request); }, page_host(),
        [this]() -> platform::WorkerPool& { return workers(); }, builder.user_file_mask()});
  } catch (const std::exception& e) {
    throw Failure(std::string(kCannotRun) + "the event loop cannot be created: " + e.what());
  }

  // The shell's core facilities, each set up at once, in this order. Only the window and the
  // application answer commands here; the others are registered for their names.
  register_and_set_up(make_commandless_facility("path"));
  register_and_set_up(make_commandless_facility("event"));
  register_and_set_up(facilities::make_window_facility());
  register_and_set_up(make_commandless_facility("webview"));
  register_and_set_up(make_app_facility());
  register_and_set_up(make_commandless_facility("resources"));
  register_and_set_up(make_commandless_facility("image"));
  register_and_set_up(make_commandless_facility("menu"));

  command_line_ = backend_->command_line();

  register_and_set_up(make_commandless_facility(std::string(kChannelFacilityName)));

  // The builder's facilities are set up in the order of its list, after the shell's own.
  const std::size_t first_registered = facilities_.size();
  // The whole list is moved in before the first of these is set up. With the nine facilities
  // registered above, first_registered is 9, so the second loop starts at index 9 and sets none of
  // the shell's own up twice.
  for (auto& facility : builder.take_facilities()) facilities_.push_back(std::move(facility));
  for (std::size_t i = first_registered; i < facilities_.size(); ++i) set_up(*facilities_[i]);
}

Shell::~Shell() = default;

void Shell::register_and_set_up(FacilityPtr facility) {
  // Appended before its setup runs, so the facility can already be found by name during it.
  facilities_.push_back(std::move(facility));
  set_up(*facilities_.back());
}

void Shell::set_up(Facility& facility) {
  try {
    facility.setup(*this);
  } catch (const std::exception& e) {
    // Adds the facility's name to the cause; the exception leaves the constructor, so later
    // facilities are not set up.
    throw Failure(std::string(kCannotRun) + "facility \"" + std::string(facility.name()) +
                  "\" failed to set up: " + e.what());
  }
}

Facility* Shell::find_facility(std::string_view name) const {
  // The first match wins: if a builder's facility shares a name with one of the shell's own, calls
  // reach the shell's.
  for (const auto& facility : facilities_) {
    if (facility->name() == name) return facility.get();
  }
  return nullptr;
}

std::filesystem::path Shell::local_app_data_dir() const { return backend_->local_app_data_dir(); }

platform::WorkerPool& Shell::workers() {
  // Threads that ask for the pool at the same time wait for one creation and share the result. If
  // the creation throws, the next call tries again.
  std::call_once(workers_once_, [this] { workers_ = std::make_unique<platform::WorkerPool>(); });
  return *workers_;
}

platform::WindowRegistry& Shell::windows() { return backend_->windows(); }

platform::Opener& Shell::opener() { return backend_->opener(); }

int Shell::run() {
  const int code = backend_->run([this] { on_ready(); });
  // An exception from a facility's exit handler leaves run in place of the exit code.
  deliver_exit_event();
  return code;
}

void Shell::on_ready() {
  for (const auto& window : context_.config.windows) {
    if (!window.create_at_start) continue;
    try {
      open_window(window);
    } catch (const std::exception& e) {
      // The first window that fails to open ends the loop; the windows after it are not tried.
      throw Failure(std::string("Failed to setup app: ") + e.what());
    }
  }
}

std::vector<std::string> Shell::page_scripts_for(const context::WindowConfig& window) const {
  // The order is fixed: bridge core, the global API scripts if configured, the drag region, then
  // the facilities' scripts in registration order.
  std::vector<std::string> scripts;
  scripts.push_back(bridge::bridge_core_script(launch_key_, window.label, window.label));
  if (context_.config.global_script_api) {
    scripts.insert(scripts.end(), context_.page_scripts.begin(), context_.page_scripts.end());
  }
  scripts.push_back(bridge::drag_region_script());
  for (const auto& facility : facilities_) {
    auto own = facility->page_scripts();
    scripts.insert(scripts.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
  }
  return scripts;
}

void Shell::open_window(const context::WindowConfig& window) {
  WebviewSetup setup;
  setup.url = page_url_for(window.url);
  setup.scripts = page_scripts_for(window);
  setup.message_handler_name = std::string(bridge::kMessageHandlerName);
  setup.on_message = [this](std::string_view message, const PageInfo& page, MessageReplySink reply) {
    channel_.on_message(message, page, std::move(reply));
  };
  // Neither profile value depends on the window, so all windows opened here are given the same
  // profile.
  setup.profile_name = context_.config.identity.identifier;
  setup.profile_parent = backend_->local_app_data_dir();
  backend_->create_window(window, context_.default_window_icon, std::move(setup));
}

void Shell::deliver_exit_event() {
  std::exception_ptr first_failure;
  for (const auto& facility : facilities_) {
    try {
      facility->on_exit();
    } catch (...) {
      // Keeps the first failure and goes on, so one failing facility does not cost the others
      // their exit event. Later failures are dropped.
      if (!first_failure) first_failure = std::current_exception();
    }
  }
  if (first_failure) std::rethrow_exception(first_failure);
}

}  // namespace zeko::app

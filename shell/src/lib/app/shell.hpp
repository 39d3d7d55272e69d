#pragma once
// The shell's central state: built from the application context and the builder, then run.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "acl/permissions.hpp"
#include "app/builder.hpp"
#include "base/worker_pool.hpp"
#include "bridge/channel.hpp"
#include "context/app_context.hpp"
#include "facilities/facility.hpp"
#include "platform/platform_backend.hpp"
#include "scheme/embedded_scheme.hpp"

namespace zeko::app {

class Shell final : public FacilityHost {
 public:
  // Builds the shell on the backend that `make_backend` creates; the first failing step throws a
  // Failure and the later ones are not done.
  Shell(context::AppContext context, Builder builder, const platform::BackendFactory& make_backend);
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Runs the event loop until the last window is gone, then delivers the exit event. Returns the
  // exit code; throws when an event handler failed (no exit event then).
  int run();

  // The registered facilities' names, in the order they were set up.
  std::vector<std::string_view> facility_names() const;

  // FacilityHost
  const context::AppContext& context() const override { return context_; }
  std::filesystem::path local_app_data_dir() const override;
  base::WorkerPool& workers() override;
  platform::WindowRegistry& windows() override;
  platform::Opener& opener() override;
  std::shared_ptr<const platform::ProxyResolver> proxy_resolver() override;

 private:
  void register_and_set_up(FacilityPtr facility);
  void set_up(Facility& facility);
  Facility* find_facility(std::string_view name) const;
  void on_ready();
  void open_window(const context::WindowConfig& window);
  std::vector<std::string> page_scripts_for(const context::WindowConfig& window) const;
  void deliver_exit_event();

  context::AppContext context_;
  acl::Authority authority_;
  scheme::EmbeddedScheme scheme_;
  std::string launch_key_;
  CommandHandler command_handler_;
  std::vector<FacilityPtr> facilities_;  // registration order: core, channel, then the builder's
  std::vector<std::string> command_line_;
  bridge::Channel channel_;
  std::unique_ptr<platform::PlatformBackend> backend_;
  // Created the first time something needs it; declared last so that it is joined first.
  std::once_flag workers_once_;
  std::unique_ptr<base::WorkerPool> workers_;
};

}  // namespace zeko::app

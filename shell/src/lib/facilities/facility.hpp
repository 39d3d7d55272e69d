#pragma once
// A named group of commands that the shell offers page scripts ("plugin:<name>|<command>").

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/invocation.hpp"

namespace zeko::context { struct AppContext; }
namespace zeko::base { class WorkerPool; }
namespace zeko::platform { class WindowRegistry; class Opener; class ProxyResolver; }

namespace zeko {

// What a facility may reach while it is set up and while it runs.
class FacilityHost {
 public:
  virtual ~FacilityHost() = default;
  virtual const context::AppContext& context() const = 0;
  // The user's local application-data folder; throws std::runtime_error when it cannot be found.
  virtual std::filesystem::path local_app_data_dir() const = 0;
  virtual base::WorkerPool& workers() = 0;
  virtual platform::WindowRegistry& windows() = 0;  // main thread only
  virtual platform::Opener& opener() = 0;
  // The desktop's proxy settings; shared, since the HTTP client's threads may still ask while the
  // shell is taken down.
  virtual std::shared_ptr<const platform::ProxyResolver> proxy_resolver() = 0;
};

class Facility {
 public:
  virtual ~Facility() = default;
  virtual std::string_view name() const = 0;
  // Once, while the shell is built, in registration order. A throw fails the build: its what()
  // is reported with the facility's name and the process exits with 101.
  virtual void setup(FacilityHost& /*host*/) {}
  // Runs one granted call (on the main thread). Returns false when the facility has no such
  // command; the caller then rejects with the not-found text. A facility that takes the call
  // answers through invocation.reply, now or later, from any thread.
  virtual bool handle(Invocation& invocation) = 0;
  // Scripts this facility adds to every page, after the context's page scripts.
  virtual std::vector<std::string> page_scripts() const { return {}; }
  // The exit event: the event loop has ended normally. Blocking here is allowed (the cookie save waits).
  virtual void on_exit() {}
};

using FacilityPtr = std::unique_ptr<Facility>;

}  // namespace zeko

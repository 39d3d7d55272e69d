/*
 * Provides two kinds of built-in facility behind factory functions: one that merely occupies a
 * name, and one that answers queries about the application. Both signal an unknown command by
 * returning false from handle, with the reply left untouched.
 */
#include "app/core_facilities.hpp"

#include "context/app_context.hpp"

namespace zeko::app {
namespace {

// The version of the shell itself, which this application ships as one piece with it.
constexpr std::string_view kShellVersion = "1.0.0";

class CommandlessFacility final : public Facility {
 public:
  explicit CommandlessFacility(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  bool handle(Invocation&) override { return false; }

 private:
  // Owned here because name() hands out a view, which stays valid as long as the facility lives.
  std::string name_;
};

class AppFacility final : public Facility {
 public:
  std::string_view name() const override { return "app"; }
  // Keeps a pointer to the host's context, not a copy. setup must therefore run before handle, and
  // the host's context must outlive the facility's last call.
  void setup(FacilityHost& host) override { context_ = &host.context(); }

  bool handle(Invocation& call) override {
    const auto& c = call.command;
    if (c == "version") {
      call.reply.resolve(context_->package.version.to_string());
    } else if (c == "name") {
      call.reply.resolve(context_->package.name);
    } else if (c == "identifier") {
      call.reply.resolve(context_->config.identity.identifier);
    } else if (c == "shell_version") {
      call.reply.resolve(std::string(kShellVersion));
    } else if (c == "bundle_type") {
      // The page receives a null result here, which is still a successful reply.
      call.reply.resolve(nullptr);  // started from a build, not from an installer bundle
    } else if (c == "supports_multiple_windows") {
      call.reply.resolve(true);
    } else {
      return false;
    }
    return true;
  }

 private:
  const context::AppContext* context_ = nullptr;
};

}  // namespace

FacilityPtr make_commandless_facility(std::string name) {
  return std::make_unique<CommandlessFacility>(std::move(name));
}

FacilityPtr make_app_facility() { return std::make_unique<AppFacility>(); }

}  // namespace zeko::app

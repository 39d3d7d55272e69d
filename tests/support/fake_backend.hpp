#pragma once
// A platform backend without a toolkit, for running the shell in unit tests: it logs what the
// shell asks of it, keeps the webview set-ups it is given, runs Ready at once and then ends its
// loop as the last window's closing does.

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "platform/opener.hpp"
#include "platform/platform_backend.hpp"
#include "platform/proxy_resolver.hpp"
#include "platform/window.hpp"

namespace zeko::test {

// What the fake does, and what happened to it. Outlives every backend made over it.
struct BackendScript {
  std::filesystem::path app_data;              // empty: the user has no application-data folder
  std::optional<std::string> refuse_creation;  // the backend cannot be made, with this text
  std::optional<std::string> refuse_window;    // no window can be made, with this text
  bool handler_fails = false;                  // an event handler fails while the loop runs
  std::vector<std::string> log;                // "backend made", "command line", "loop", "window main", ...
  std::vector<platform::WebviewSetup> webviews;
  std::vector<std::string> opened_urls;
};

class FakeBackend final : public platform::PlatformBackend, public platform::WindowRegistry, public platform::Opener {
 public:
  explicit FakeBackend(BackendScript& script) : script_(script) { script_.log.push_back("backend made"); }

  std::filesystem::path local_app_data_dir() const override {
    if (script_.app_data.empty()) throw std::runtime_error("the user's application-data folder cannot be found");
    return script_.app_data;
  }
  std::vector<std::string> command_line() const override {
    script_.log.push_back("command line");
    return {"zeko"};
  }
  platform::WindowRegistry& windows() override { return *this; }
  platform::Opener& opener() override { return *this; }
  std::shared_ptr<const platform::ProxyResolver> proxy_resolver() override { return proxy_; }

  void create_window(const context::WindowConfig& config, const context::Icon&,
                     platform::WebviewSetup webview) override {
    if (script_.refuse_window) throw std::runtime_error(*script_.refuse_window);
    script_.log.push_back("window " + config.label);
    script_.webviews.push_back(std::move(webview));
  }

  int run(std::function<void()> on_ready) override {
    script_.log.push_back("loop");
    try {
      on_ready();
      if (script_.handler_fails) throw std::runtime_error("an event handler failed");
    } catch (...) {
      // As a real loop does: reported where it happened, then raised again out of run().
      base::report_exception(std::cerr, std::current_exception(), std::source_location::current());
      throw base::ReportedFailure(base::describe(std::current_exception()));
    }
    script_.log.push_back("loop ended");
    return 0;
  }

  platform::Window* find(std::string_view) override { return nullptr; }
  void open_url(const std::string& url) override { script_.opened_urls.push_back(url); }

 private:
  struct Direct final : platform::ProxyResolver {
    std::optional<std::string> proxy_for(const std::string&) const override { return std::nullopt; }
  };
  BackendScript& script_;
  std::shared_ptr<const Direct> proxy_ = std::make_shared<Direct>();
};

inline platform::BackendFactory fake_backend_factory(BackendScript& script) {
  return [&script](platform::BackendOptions) -> std::unique_ptr<platform::PlatformBackend> {
    if (script.refuse_creation) throw std::runtime_error(*script.refuse_creation);
    return std::make_unique<FakeBackend>(script);
  };
}

}  // namespace zeko::test

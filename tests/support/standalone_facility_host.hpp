/*
 * Serves a facility from members the host owns: a context in which only the product name and
 * identifier are filled in, the given data folder, a worker pool, and substitutes for the desktop
 * services. Most accessors return references into the host, so a facility must not use them after
 * the host is gone; the proxy resolver is shared and may live longer.
 */
#pragma once
// A facility host without a window or a desktop (no opener, no proxy): for driving one facility on its own, in tests,
// test hosts and benchmarks.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/worker_pool.hpp"
#include "context/app_context.hpp"
#include "facilities/facility.hpp"
#include "platform/opener.hpp"
#include "platform/proxy_resolver.hpp"
#include "platform/window.hpp"

namespace zeko::test {

class StandaloneFacilityHost : public FacilityHost {
 public:
  StandaloneFacilityHost(std::filesystem::path app_data, std::string identifier,
                         unsigned worker_threads = base::WorkerPool::default_thread_count())
      : app_data_(std::move(app_data)), pool_(worker_threads) {
    context_.config.identity.product_name = "ZEKO";
    context_.config.identity.identifier = std::move(identifier);
  }
  const context::AppContext& context() const override { return context_; }
  // Hands back the path as given; nothing here creates the folder or checks that it exists.
  std::filesystem::path local_app_data_dir() const override { return app_data_; }
  base::WorkerPool& workers() override { return pool_; }
  platform::WindowRegistry& windows() override { return windows_; }
  platform::Opener& opener() override { return opener_; }
  std::shared_ptr<const platform::ProxyResolver> proxy_resolver() override { return proxy_resolver_; }

 private:
  struct NoWindows final : platform::WindowRegistry {
    // Each label is answered with null, so code under test takes its path for a window that is not
    // there.
    platform::Window* find(std::string_view) override { return nullptr; }
  };
  struct NoOpener final : platform::Opener {
    void open_url(const std::string&) override {}
  };
  struct NoProxy final : platform::ProxyResolver {
    std::optional<std::string> proxy_for(const std::string&) const override { return std::nullopt; }
  };
  context::AppContext context_;
  std::filesystem::path app_data_;
  NoWindows windows_;
  NoOpener opener_;
  std::shared_ptr<const NoProxy> proxy_resolver_ = std::make_shared<NoProxy>();
  // Declared last and therefore destroyed first, while the context, windows and opener that tasks
  // may refer to still exist.
  base::WorkerPool pool_;
};

}  // namespace zeko::test

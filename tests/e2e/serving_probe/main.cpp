// The serving probe: the product's start-up, shell and web root, with a page of the test's own
// beside the product's files as the window's document, so that a test can fetch each of the
// product's files through the real page-origin transport and webview.

#include <cstdlib>

#include "app/shell.hpp"
#include "app/startup.hpp"
#include "app/thread_name.hpp"
#include "context/app_context.hpp"

namespace {

zeko::context::AppContext probe_context(zeko::assets::EmbeddedAssets assets) {
  zeko::context::AppContext context = zeko::context::build_app_context(assets);
  context.config.windows.front().url = "serving-probe.html";
  return context;
}

}  // namespace

int main() {
  zeko::app::set_current_thread_name("main");
  zeko::app::install_fail_fast_handlers();
  zeko::app::Shell shell(zeko::app::build_context_on_thread(zeko::assets::embedded_assets(), probe_context),
                         zeko::app::configure_builder());
  std::exit(shell.run());
}

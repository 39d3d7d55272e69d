// The process entry: names the main thread and hands over to the start-up on this build's
// platform, which never returns.

#include "app/run_application.hpp"
#include "base/thread_name.hpp"
#include "platform/gtk/gtk_backend.hpp"

int main() {
  zeko::base::set_current_thread_name("main");
  zeko::app::run_application(zeko::platform::gtk::make_gtk_backend);
}

// The process entry: names the main thread and hands over to the start-up, which never returns.

#include "app/run_application.hpp"
#include "base/thread_name.hpp"

int main() {
  zeko::base::set_current_thread_name("main");
  zeko::app::run_application();
}

// The process entry: hands over to the start-up on this build's platform, which never returns.
// The main thread keeps the process's name; failure reports call it "main" (base/thread_name.hpp).

#include "app/run_application.hpp"
#include "platform/gtk/gtk_backend.hpp"

int main() { zeko::app::run_application(zeko::platform::gtk::make_gtk_backend); }

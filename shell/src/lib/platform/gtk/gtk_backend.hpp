#pragma once
// The GTK 3 + WebKitGTK 4.1 backend, as the executable hands it to the shell.

#include <memory>

#include "platform/platform_backend.hpp"

namespace zeko::platform::gtk {

// A platform::BackendFactory: initialises GTK and creates the event loop; throws
// std::runtime_error when there is no display to open.
std::unique_ptr<PlatformBackend> make_gtk_backend(BackendOptions options);

}  // namespace zeko::platform::gtk

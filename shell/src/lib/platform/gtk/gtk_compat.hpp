#pragma once
// The toolkit headers, and every toolkit or version condition of the GTK backend.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#if !GTK_CHECK_VERSION(3, 24, 0)
#error "GTK 3.24 or later is needed"
#endif

// postMessage() with a native reply, which the command channel is built on.
#if !WEBKIT_CHECK_VERSION(2, 40, 0)
#error "WebKitGTK 2.40 or later is needed"
#endif

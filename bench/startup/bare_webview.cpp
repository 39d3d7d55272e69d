// The baseline of the start-up benchmark: the least a WebKitGTK program needs to show the same
// page from memory. One window, one webview, the web root's files decoded into memory and served
// from a custom scheme. Nothing of the shell: no context thread, no proxy, no bridge.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/embedded_assets.hpp"

namespace {

struct Page {
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> files;  // "/index.html" -> bytes
};

std::string mime_for(const std::string& key) {
  const auto dot = key.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : key.substr(dot + 1);
  if (ext == "html") return "text/html";
  if (ext == "css") return "text/css";
  if (ext == "js") return "text/javascript";
  if (ext == "json") return "application/json";
  if (ext == "png") return "image/png";
  return "application/octet-stream";
}

// Takes back the bytes a GBytes owned once it lets go of them.
void free_bytes(gpointer data) {
  std::unique_ptr<std::vector<std::uint8_t>> owned(static_cast<std::vector<std::uint8_t>*>(data));
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* page = static_cast<const Page*>(data);
  std::string key = webkit_uri_scheme_request_get_path(request);
  if (key.empty() || key == "/") key = "/index.html";
  const auto found = page->files.find(key);
  if (found == page->files.end()) {
    std::unique_ptr<GError, decltype(&g_error_free)> error(
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found"), g_error_free);
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  // A copy per answer, as a server from memory would hand out; the GBytes owns it from here on.
  auto copy = std::make_unique<std::vector<std::uint8_t>>(found->second);
  const auto size = copy->size();
  const auto* bytes_data = copy->data();
  std::unique_ptr<GBytes, decltype(&g_bytes_unref)> bytes(
      g_bytes_new_with_free_func(bytes_data, size, free_bytes, copy.release()), g_bytes_unref);
  std::unique_ptr<GInputStream, decltype(&g_object_unref)> stream(
      g_memory_input_stream_new_from_bytes(bytes.get()), g_object_unref);
  webkit_uri_scheme_request_finish(request, stream.get(), static_cast<gint64>(size), mime_for(key).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);

  Page page;
  const auto table = zeko::assets::embedded_assets();
  for (const auto& entry : table.entries()) {
    if (auto bytes = table.read(entry.key)) page.files.emplace(std::string(entry.key), std::move(*bytes));
  }

  const std::string data_dir = std::string(g_get_user_data_dir()) + "/zeko-bench-bare";
  const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/zeko-bench-bare";
  std::unique_ptr<WebKitWebsiteDataManager, decltype(&g_object_unref)> data(
      webkit_website_data_manager_new("base-data-directory", data_dir.c_str(), "base-cache-directory",
                                      cache_dir.c_str(), nullptr),
      g_object_unref);
  std::unique_ptr<WebKitWebContext, decltype(&g_object_unref)> context(
      webkit_web_context_new_with_website_data_manager(data.get()), g_object_unref);
  webkit_web_context_register_uri_scheme(context.get(), "zekobench", serve, &page, nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  // The page's first statement needs a window handle; the bare window offers one that does nothing.
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* stand_in = webkit_user_script_new(
      "window.__SHELL__ = { window: { getCurrentWindow: function () { var n = function () {};"
      " return { minimize: n, toggleMaximize: n, close: n, startDragging: n }; } } };",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, stand_in);
  webkit_user_script_unref(stand_in);
  GtkWidget* view = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager", content, nullptr));
  g_object_unref(content);  // the view holds it
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "zekobench://page/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

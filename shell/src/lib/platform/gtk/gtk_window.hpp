#pragma once
// A top-level window of the shell with its webview, as the window facility drives it.

#include <functional>
#include <memory>
#include <string>

#include "context/app_context.hpp"
#include "platform/gtk/gtk_event_loop.hpp"
#include "platform/gtk/gtk_ptr.hpp"
#include "platform/gtk/wkg_webview.hpp"
#include "platform/window.hpp"

namespace zeko::platform::gtk {

class ShellWindow final : public platform::Window {
 public:
  // `on_destroyed` runs once the toolkit has destroyed the window (closed by the user or a command).
  ShellWindow(EventLoop& loop, const context::WindowConfig& config, const context::Icon& icon,
              std::unique_ptr<Webview> webview, std::function<void()> on_destroyed);
  ~ShellWindow() override;
  ShellWindow(const ShellWindow&) = delete;
  ShellWindow& operator=(const ShellWindow&) = delete;

  // Shows the window as configured and loads its page.
  void show(const context::WindowConfig& config);

  std::string label() const override { return label_; }
  void minimize() override;
  void unminimize() override;
  void maximize() override;
  void unmaximize() override;
  void toggle_maximize() override;
  void close() override;
  void start_dragging() override;

  bool is_maximized() const override;
  bool is_minimized() const override;
  bool is_fullscreen() const override;
  bool is_focused() const override;
  bool is_decorated() const override;
  bool is_resizable() const override;
  bool is_visible() const override;
  std::string title() const override;
  Size inner_size() const override;
  Size outer_size() const override;
  Position inner_position() const override;
  Position outer_position() const override;
  double scale_factor() const override;

 private:
  static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static void on_destroy(GtkWidget* widget, gpointer self);
  static gboolean on_press(GtkWidget* widget, GdkEventButton* event, gpointer self);
  bool begin_edge_resize(const GdkEventButton& event);
  GtkWindow* gtk() const { return window_.get(); }
  GdkWindowState state() const;
  GdkRectangle frame() const;  // physical pixels

  EventLoop& loop_;
  std::string label_;
  GObjectPtr<GtkWindow> window_;
  GObjectPtr<GdkPixbuf> icon_;
  std::unique_ptr<Webview> webview_;
  std::function<void()> on_destroyed_;
  bool destroyed_ = false;
  SignalConnection draw_signal_;
  SignalConnection destroy_signal_;
  SignalConnection press_signal_;
};

}  // namespace zeko::platform::gtk

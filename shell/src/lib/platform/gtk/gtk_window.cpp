#include "platform/gtk/gtk_window.hpp"

#include <cmath>

namespace zeko::platform::gtk {
namespace {

int to_int(double v) { return static_cast<int>(std::lround(v)); }

// Without a system frame the window has no borders to grab: a press this close to an edge
// resizes it instead, as a frame's border would.
constexpr double kResizeBorder = 5;  // logical pixels

}  // namespace

ShellWindow::ShellWindow(EventLoop& loop, const context::WindowConfig& config, const context::Icon& icon,
                         std::unique_ptr<Webview> webview, std::function<void()> on_destroyed)
    : loop_(loop), label_(config.label), webview_(std::move(webview)), on_destroyed_(std::move(on_destroyed)) {
  // A top-level is owned by the toolkit; this reference keeps it until we are done with it.
  window_ = GObjectPtr<GtkWindow>::ref(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
  GtkWindow* w = gtk();
  GtkWidget* widget = GTK_WIDGET(w);

  gtk_window_set_title(w, config.title.c_str());
  gtk_window_set_default_size(w, to_int(config.inner_size.width), to_int(config.inner_size.height));
  if (config.min_size) {
    gtk_widget_set_size_request(widget, to_int(config.min_size->width), to_int(config.min_size->height));
  }
  if (config.centered) gtk_window_set_position(w, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(w, config.resizable);
  gtk_window_set_deletable(w, config.closable);
  gtk_window_set_decorated(w, config.decorations);
  gtk_window_set_keep_above(w, config.always_on_top);
  gtk_window_set_keep_below(w, config.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(w, config.skip_taskbar);
  gtk_window_set_accept_focus(w, config.focusable);
  gtk_window_set_focus_on_map(w, config.focus);
  // Page zoom by hot keys needs nothing here: WebKitGTK binds no zoom keys of its own.

  if (icon.width > 0 && icon.rgba.size() == std::size_t{icon.width} * icon.height * 4) {
    // The pixels stay in the executable's constant data: no copy, nothing to free.
    icon_ = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(
        icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width), static_cast<int>(icon.height),
        static_cast<int>(icon.width * 4), nullptr, nullptr));
    gtk_window_set_icon(w, icon_.get());
  }

  if (config.transparent) {
    // An RGBA visual where the screen offers one (a compositor draws what shows through).
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget))) {
      gtk_widget_set_visual(widget, visual);
    }
    gtk_widget_set_app_paintable(widget, TRUE);
    draw_signal_ = SignalConnection(w, "draw", as_callback(on_draw), this);
  }

  gtk_container_add(GTK_CONTAINER(w), webview_->widget());
  if (config.drag_drop_by_shell) {
    // Dropped files are the shell's, not the page's: the webview must not navigate to them.
    gtk_drag_dest_unset(webview_->widget());
  }
  if (!config.decorations && config.resizable) {
    // Connected before the webview's own handler runs: an edge press never reaches the page.
    press_signal_ = SignalConnection(webview_->widget(), "button-press-event", as_callback(on_press), this);
  }
  destroy_signal_ = SignalConnection(w, "destroy", as_callback(on_destroy), this);
}

ShellWindow::~ShellWindow() {
  draw_signal_.disconnect();
  press_signal_.disconnect();
  destroy_signal_.disconnect();
  if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(gtk()));
}

void ShellWindow::show(const context::WindowConfig& config) {
  webview_->load();
  if (config.maximized) gtk_window_maximize(gtk());
  if (config.fullscreen) gtk_window_fullscreen(gtk());
  if (!config.visible) return;
  gtk_widget_show_all(GTK_WIDGET(gtk()));
  if (config.focus) {
    gtk_window_present(gtk());
    gtk_widget_grab_focus(webview_->widget());
  }
}

gboolean ShellWindow::on_draw(GtkWidget*, cairo_t* cr, gpointer) {
  // Clear the window's own background; the webview draws the page over it.
  cairo_save(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;
}

void ShellWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<ShellWindow*>(self);
  window->loop_.guard([window] {
    window->destroyed_ = true;
    if (window->on_destroyed_) window->on_destroyed_();
  });
}

gboolean ShellWindow::on_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* window = static_cast<ShellWindow*>(self);
  bool taken = false;
  window->loop_.guard([&] { taken = window->begin_edge_resize(*event); });
  return taken ? TRUE : FALSE;
}

bool ShellWindow::begin_edge_resize(const GdkEventButton& event) {
  if (event.type != GDK_BUTTON_PRESS || event.button != GDK_BUTTON_PRIMARY) return false;
  if (!gtk_window_get_resizable(gtk()) || is_maximized() || is_fullscreen()) return false;
  GtkAllocation a{};
  gtk_widget_get_allocation(webview_->widget(), &a);
  const bool left = event.x < kResizeBorder;
  const bool right = event.x >= a.width - kResizeBorder;
  const bool top = event.y < kResizeBorder;
  const bool bottom = event.y >= a.height - kResizeBorder;
  if (!(left || right || top || bottom)) return false;

  GdkWindowEdge edge{};
  if (top) {
    edge = left ? GDK_WINDOW_EDGE_NORTH_WEST : right ? GDK_WINDOW_EDGE_NORTH_EAST : GDK_WINDOW_EDGE_NORTH;
  } else if (bottom) {
    edge = left ? GDK_WINDOW_EDGE_SOUTH_WEST : right ? GDK_WINDOW_EDGE_SOUTH_EAST : GDK_WINDOW_EDGE_SOUTH;
  } else {
    edge = left ? GDK_WINDOW_EDGE_WEST : GDK_WINDOW_EDGE_EAST;
  }
  gtk_window_begin_resize_drag(gtk(), edge, static_cast<gint>(event.button), to_int(event.x_root),
                               to_int(event.y_root), event.time);
  return true;
}

void ShellWindow::minimize() { gtk_window_iconify(gtk()); }
void ShellWindow::unminimize() { gtk_window_deiconify(gtk()); }
void ShellWindow::maximize() { gtk_window_maximize(gtk()); }
void ShellWindow::unmaximize() { gtk_window_unmaximize(gtk()); }

void ShellWindow::toggle_maximize() {
  if (is_maximized()) {
    unmaximize();
  } else {
    maximize();
  }
}

void ShellWindow::close() { gtk_window_close(gtk()); }

void ShellWindow::start_dragging() {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(gtk()));
  if (!gdk_window) return;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(gtk())));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return;
  // The command comes from a page message, not from an event: the pointer itself says where it
  // is and which button is held.
  int root_x = 0;
  int root_y = 0;
  gdk_device_get_position(pointer, nullptr, &root_x, &root_y);
  GdkModifierType mask{};
  gdk_device_get_state(pointer, gdk_window, nullptr, &mask);
  int button = 0;
  if (mask & GDK_BUTTON1_MASK) {
    button = 1;
  } else if (mask & GDK_BUTTON2_MASK) {
    button = 2;
  } else if (mask & GDK_BUTTON3_MASK) {
    button = 3;
  }
  if (button == 0) return;  // released already: there is nothing to follow
  gtk_window_begin_move_drag(gtk(), button, root_x, root_y, gtk_get_current_event_time());
}

GdkWindowState ShellWindow::state() const {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(gtk()));
  return gdk_window ? gdk_window_get_state(gdk_window) : GdkWindowState{};
}

bool ShellWindow::is_maximized() const { return gtk_window_is_maximized(gtk()); }
bool ShellWindow::is_minimized() const { return (state() & GDK_WINDOW_STATE_ICONIFIED) != 0; }
bool ShellWindow::is_fullscreen() const { return (state() & GDK_WINDOW_STATE_FULLSCREEN) != 0; }
bool ShellWindow::is_focused() const { return gtk_window_is_active(gtk()); }
bool ShellWindow::is_decorated() const { return gtk_window_get_decorated(gtk()); }
bool ShellWindow::is_resizable() const { return gtk_window_get_resizable(gtk()); }
bool ShellWindow::is_visible() const { return gtk_widget_is_visible(GTK_WIDGET(gtk())); }

std::string ShellWindow::title() const {
  const gchar* t = gtk_window_get_title(gtk());
  return t ? t : "";
}

double ShellWindow::scale_factor() const { return gtk_widget_get_scale_factor(GTK_WIDGET(gtk())); }

Size ShellWindow::inner_size() const {
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(gtk()));
  GtkAllocation a{};
  gtk_widget_get_allocation(GTK_WIDGET(gtk()), &a);
  return {a.width * scale, a.height * scale};
}

GdkRectangle ShellWindow::frame() const {
  GdkRectangle r{};
  if (GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(gtk()))) gdk_window_get_frame_extents(gdk_window, &r);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(gtk()));
  return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

Size ShellWindow::outer_size() const {
  const GdkRectangle r = frame();
  return {r.width, r.height};
}

Position ShellWindow::outer_position() const {
  const GdkRectangle r = frame();
  return {r.x, r.y};
}

Position ShellWindow::inner_position() const {
  int x = 0;
  int y = 0;
  if (GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(gtk()))) gdk_window_get_origin(gdk_window, &x, &y);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(gtk()));
  return {x * scale, y * scale};
}

}  // namespace zeko::platform::gtk

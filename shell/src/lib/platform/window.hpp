#pragma once
// The platform's window, as the window facility drives it. Every call is made on the main thread.

#include <string>
#include <string_view>

namespace zeko::platform {

struct Size { int width = 0; int height = 0; };
struct Position { int x = 0; int y = 0; };

class Window {
 public:
  virtual ~Window() = default;
  virtual std::string label() const = 0;

  virtual void minimize() = 0;
  virtual void unminimize() = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual void toggle_maximize() = 0;
  // Asks the window to close, as the system's close command does.
  virtual void close() = 0;
  // Starts the system's window-move loop for the mouse button that is held now.
  virtual void start_dragging() = 0;

  virtual bool is_maximized() const = 0;
  virtual bool is_minimized() const = 0;
  virtual bool is_fullscreen() const = 0;
  virtual bool is_focused() const = 0;
  virtual bool is_decorated() const = 0;
  virtual bool is_resizable() const = 0;
  virtual bool is_visible() const = 0;
  virtual std::string title() const = 0;
  virtual Size inner_size() const = 0;     // physical pixels
  virtual Size outer_size() const = 0;     // physical pixels
  virtual Position inner_position() const = 0;
  virtual Position outer_position() const = 0;
  virtual double scale_factor() const = 0;
};

class WindowRegistry {
 public:
  virtual ~WindowRegistry() = default;
  // The open window with that label, or nullptr.
  virtual Window* find(std::string_view label) = 0;
};

}  // namespace zeko::platform

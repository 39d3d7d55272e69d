/*
 * Runs window commands by name: handle() looks the command up in one table, finds the target
 * window through the host, calls the entry and resolves with the JSON it returned. Entries are
 * built by two wrappers, one for actions, which answer null, and one for queries, whose value is
 * turned into JSON. setup() has to store the host before the first known command is handled.
 */
#include "facilities/window/window_facility.hpp"

#include <functional>
#include <map>
#include <type_traits>

#include "platform/window.hpp"

namespace zeko::facilities {
namespace {

using platform::Window;
using Command = std::function<Json(Window&)>;

Json to_json(platform::Size s) { return {{"width", s.width}, {"height", s.height}}; }
Json to_json(platform::Position p) { return {{"x", p.x}, {"y", p.y}}; }

// Sizes and positions go through the overloads above, so 800 by 600 becomes {"width": 800,
// "height": 600}; other values are handed to the JSON type directly. The branch is chosen at
// compile time, so a new platform struct needs its own case here.
template <class T>
Json to_json_value(T value) {
  if constexpr (std::is_same_v<T, platform::Size> || std::is_same_v<T, platform::Position>) {
    return to_json(value);
  } else {
    return Json(value);
  }
}

// Wraps a call without a result so that it fits the same table as the queries; the page receives
// null.
template <class F>
Command action(F f) {
  return [f](Window& w) -> Json {
    f(w);
    return nullptr;
  };
}

template <class F>
Command query(F f) {
  return [f](Window& w) -> Json { return to_json_value(f(w)); };
}

const std::map<std::string, Command, std::less<>>& commands() {
  // Built once, on the first call, and shared from then on; the entries keep no window, which is
  // passed in at each call.
  static const std::map<std::string, Command, std::less<>> table = {
      {"minimize", action([](Window& w) { w.minimize(); })},
      {"unminimize", action([](Window& w) { w.unminimize(); })},
      {"maximize", action([](Window& w) { w.maximize(); })},
      {"unmaximize", action([](Window& w) { w.unmaximize(); })},
      {"toggle_maximize", action([](Window& w) { w.toggle_maximize(); })},
      {"close", action([](Window& w) { w.close(); })},
      {"start_dragging", action([](Window& w) { w.start_dragging(); })},
      // The drag region's double press: maximizing is only offered to a window that can be resized.
      {"internal_toggle_maximize", action([](Window& w) {
         if (w.is_resizable()) w.toggle_maximize();
       })},
      {"is_maximized", query([](Window& w) { return w.is_maximized(); })},
      {"is_minimized", query([](Window& w) { return w.is_minimized(); })},
      {"is_fullscreen", query([](Window& w) { return w.is_fullscreen(); })},
      {"is_focused", query([](Window& w) { return w.is_focused(); })},
      {"is_decorated", query([](Window& w) { return w.is_decorated(); })},
      {"is_resizable", query([](Window& w) { return w.is_resizable(); })},
      {"is_visible", query([](Window& w) { return w.is_visible(); })},
      {"title", query([](Window& w) { return w.title(); })},
      {"inner_size", query([](Window& w) { return w.inner_size(); })},
      {"outer_size", query([](Window& w) { return w.outer_size(); })},
      {"inner_position", query([](Window& w) { return w.inner_position(); })},
      {"outer_position", query([](Window& w) { return w.outer_position(); })},
      {"scale_factor", query([](Window& w) { return w.scale_factor(); })},
  };
  return table;
}

class WindowFacility final : public Facility {
 public:
  std::string_view name() const override { return "window"; }
  void setup(FacilityHost& host) override { host_ = &host; }

  bool handle(Invocation& call) override {
    const auto& table = commands();
    const auto command = table.find(call.command);
    if (command == table.end()) return false;

    // The page's own window is the default. A "label" text in the arguments names another one,
    // while a label of any other type is passed over without an error.
    std::string label = call.page.window_label;
    if (call.args.is_object()) {
      if (const auto given = call.args.find("label"); given != call.args.end() && given->is_string()) {
        label = given->get<std::string>();
      }
    }
    Window* window = host_->windows().find(label);
    // The command is known at this point, so a missing window is answered with a refusal and still
    // counts as handled.
    if (!window) {
      call.reply.reject("window not found: " + label);
      return true;
    }
    // Answer first: closing may take the page that waits for the answer with it.
    Json result = command->first == "close" ? Json(nullptr) : command->second(*window);
    call.reply.resolve(std::move(result));
    // The close entry was skipped above, where null stood in for its result, and runs only now
    // that the reply has been given.
    if (command->first == "close") command->second(*window);
    return true;
  }

 private:
  FacilityHost* host_ = nullptr;
};

}  // namespace

FacilityPtr make_window_facility() { return std::make_unique<WindowFacility>(); }

}  // namespace zeko::facilities

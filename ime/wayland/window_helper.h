// Follows the windows of a UKUI Wayland desktop through its window-management
// protocol: keeps a record of every window the compositor announces and, each
// time the active window moves, resizes or becomes active, stores its
// geometry, application id and process id (ukui_state.h) and calls back.
//
// One object lives on one thread: it is built, run (exec) and destroyed
// there, and all its handlers run inside exec on that thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wayland-client.hpp>

#include "ukui_window_management_client.hpp"

class WindowHelper {
 public:
  using PositionCallback = std::function<void(int x, int y, int width, int height, double scale)>;

  struct Output {
    std::string name;
    std::int32_t x = 0;
    std::int32_t y = 0;
    double scale = 1.0;
  };

  struct Window {
    wayland::ukui_window_t window;
    std::string uuid;
    std::string appId;
    std::int32_t pid = -1;
    std::int32_t x = -1;
    std::int32_t y = -1;
    std::int32_t width = -1;
    std::int32_t height = -1;
    bool active = false;        // bit 0 of the last state flags
    bool hasGeometry = false;   // a geometry event has arrived (origins may be negative)
    bool unmapped = false;      // gone; dropped once its handler has returned
  };

  // Connects to the Wayland display named by the environment and binds the
  // window management when the compositor offers it. Throws when there is
  // no display to connect to.
  WindowHelper();
  WindowHelper(const WindowHelper&) = delete;
  WindowHelper& operator=(const WindowHelper&) = delete;

  // Dispatches events until the connection fails; returns 0.
  int exec();

  // The slot for the active window's callback; set it before exec.
  PositionCallback& on_active_window_position_changed() { return activeWindowPositionChanged; }

  // True when the compositor offered the window management and it is bound.
  bool bound() const { return static_cast<bool>(windowManagement); }

  // The first live record with this identifier, or null.
  Window* findWindow(const std::string& uuid);

  // Reports the active window's geometry: stores it and calls back.
  void handleActiveWindowPositionChanged(const std::string& uuid, int x, int y, int width, int height);

 private:
  void bindGlobal(std::uint32_t name, const std::string& interface, std::uint32_t version);
  void windowCreated(const std::string& uuid);
  void dropUnmappedWindows();
  double scaleAt(int x, int y) const;

  // Destroyed in reverse order: the callback, both vectors, the management
  // object, the registry, and the connection last.
  wayland::display_t display;
  wayland::registry_t registry;
  wayland::ukui_window_management_t windowManagement;
  std::vector<Window> windows;
  std::vector<Output> outputs;  // nothing fills it yet: every scale is 1.0
  PositionCallback activeWindowPositionChanged;
};

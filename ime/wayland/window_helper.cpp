#include "ime/wayland/window_helper.h"

#include <algorithm>
#include <utility>

#include "ime/wayland/ukui_state.h"

namespace {

constexpr char kManagementInterface[] = "ukui_window_management";
constexpr std::uint32_t kManagementVersion = 1;
constexpr std::uint32_t kStateActive = 0x1;

}  // namespace

WindowHelper::WindowHelper() {
  registry = display.get_registry();
  registry.on_global() = [this](std::uint32_t name, std::string interface, std::uint32_t version) {
    bindGlobal(name, interface, version);
  };
  display.roundtrip();
}

void WindowHelper::bindGlobal(std::uint32_t name, const std::string& interface, std::uint32_t version) {
  if (interface != kManagementInterface || windowManagement) return;
  registry.bind(name, windowManagement, std::min(version, kManagementVersion));
  windowManagement.on_window_created() = [this](std::string uuid) { windowCreated(uuid); };
  display.roundtrip();
}

void WindowHelper::windowCreated(const std::string& uuid) {
  Window record;
  record.uuid = uuid;
  record.window = windowManagement.create_window(uuid);
  wayland::ukui_window_t proxy = record.window;
  windows.push_back(std::move(record));

  // Each handler finds its record again by identifier: the vector may have
  // grown (moving the records) or the window may be gone.
  proxy.on_geometry() = [this, uuid](std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) {
    Window* w = findWindow(uuid);
    if (!w) return;
    w->x = x;
    w->y = y;
    w->width = static_cast<std::int32_t>(std::min<std::uint32_t>(width, INT32_MAX));
    w->height = static_cast<std::int32_t>(std::min<std::uint32_t>(height, INT32_MAX));
    w->hasGeometry = true;
    if (w->active) handleActiveWindowPositionChanged(uuid, w->x, w->y, w->width, w->height);
  };
  proxy.on_state_changed() = [this, uuid](std::uint32_t flags) {
    Window* w = findWindow(uuid);
    if (!w) return;
    w->active = (flags & kStateActive) != 0;
    if (!w->active) return;
    ukui_set_active_app(w->appId, w->pid);
    // A window whose geometry has not arrived yet is reported by its first
    // geometry event.
    if (w->hasGeometry) handleActiveWindowPositionChanged(uuid, w->x, w->y, w->width, w->height);
  };
  proxy.on_app_id_changed() = [this, uuid](std::string app_id) {
    if (Window* w = findWindow(uuid)) w->appId = std::move(app_id);
  };
  proxy.on_pid_changed() = [this, uuid](std::uint32_t pid) {
    if (Window* w = findWindow(uuid)) w->pid = static_cast<std::int32_t>(std::min<std::uint32_t>(pid, INT32_MAX));
  };
  proxy.on_unmapped() = [this, uuid]() {
    // Erasing the record here would destroy the proxy, and with it this
    // very handler, while it runs: the record is dropped after dispatch.
    if (Window* w = findWindow(uuid)) w->unmapped = true;
  };
  display.roundtrip();
}

int WindowHelper::exec() {
  while (display.dispatch() >= 0) dropUnmappedWindows();
  return 0;
}

void WindowHelper::dropUnmappedWindows() {
  windows.erase(std::remove_if(windows.begin(), windows.end(), [](const Window& w) { return w.unmapped; }),
                windows.end());
}

WindowHelper::Window* WindowHelper::findWindow(const std::string& uuid) {
  for (Window& w : windows) {
    if (!w.unmapped && w.uuid == uuid) return &w;
  }
  return nullptr;
}

double WindowHelper::scaleAt(int x, int y) const {
  double scale = 1.0;
  for (const Output& o : outputs) {
    if (o.x <= x && o.y <= y) scale = o.scale;
  }
  return scale;
}

void WindowHelper::handleActiveWindowPositionChanged(const std::string& uuid, int x, int y, int width, int height) {
  if (!activeWindowPositionChanged) return;
  // Negative origins are real (a window reaching past the left or top edge,
  // or on a monitor placed left of the first one) and are reported as such;
  // an unknown geometry never reaches here.
  ukui_set_active_geometry(uuid, x, y, width, height);
  activeWindowPositionChanged(x, y, width, height, scaleAt(x, y));
}

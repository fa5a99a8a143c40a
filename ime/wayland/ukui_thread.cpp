#include "ime/wayland/ukui_thread.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <thread>

#include "common/common.h"
#include "ime/display/screen_geometry.h"  // ukuibz, waylandbz
#include "ime/wayland/ukui_app.h"
#include "ime/wayland/ukui_state.h"
#include "ime/wayland/window_helper.h"

namespace {

std::atomic<bool> g_running{false};

void pthreadUKUI() {
  try {
    WindowHelper helper;
    helper.on_active_window_position_changed() = ukui_active_window_changed;
    if (helper.bound()) {
      ukui_set_tracking(true);
    } else {
      log_error("UKUI: the compositor offers no ukui_window_management; caret positions stay as sent");
    }
    helper.exec();
    std::printf("UKUI--the Wayland connection ended\r\n");
  } catch (const std::exception& e) {
    // No Wayland display: no origin is known and no correction takes place.
    log_error(std::string("UKUI: no Wayland connection: ") + e.what());
  } catch (...) {
    log_error("UKUI: the window tracking stopped");
  }
  g_running.store(false);
}

}  // namespace

int creatqvxcUKUI() {
  std::printf("\r\nUKUI--fcitx=%d,way=%d,ukui=%d\r\n", fcitxbz, waylandbz, ukuibz);
  if (g_running.load()) return 0;  // one tracker per process
  ukui_reset_state();
  if (fcitxbz != 5 || waylandbz != 1 || ukuibz != 1) return 0;
  g_running.store(true);
  try {
    std::thread(pthreadUKUI).detach();
  } catch (const std::exception& e) {
    g_running.store(false);
    log_error(std::string("UKUI: the thread cannot start: ") + e.what());
    return 0;
  }
  return 1;
}

bool ukui_thread_running() { return g_running.load(); }

void ukui_active_window_changed(int, int, int, int, double) {
  try {
    const UkuiActiveWindow active = ukui_active_window();
    std::string name = active.appid0;
    if (name.size() < kUkuiMinNameLength) name = getukuiapp(active.f_pid0);
    name = ukui_safe_name(name);
    const std::optional<UKUISJ> previous = ukui_record_switch_to(name);
    if (!previous) return;  // still the same application
    // The files are written and read outside the lock: a key waiting for a
    // correction never waits for the disk.
    Wukuisj(*previous);
    ukui_record_set_read_mode(name, getukuisj(name));
  } catch (const std::exception& e) {
    log_error(std::string("UKUI: active window: ") + e.what());
  }
}

#include "ime/wayland/ukui_state.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_lock;  // guards g_active and g_record
UkuiActiveWindow g_active;
UKUISJ g_record;
std::atomic<bool> g_tracking{false};

std::string_view name_of(const UKUISJ& record) {
  return std::string_view(record.name, ::strnlen(record.name, sizeof record.name));
}

// Names are file-name safe ASCII by the time they get here; a longer one is
// cut to the field.
void set_name(UKUISJ& record, std::string_view name) {
  const std::size_t n = std::min(name.size(), sizeof record.name - 1);
  std::memcpy(record.name, name.data(), n);
  record.name[n] = '\0';
}

}  // namespace

void ukui_reset_state() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_active = UkuiActiveWindow{};
  g_record = UKUISJ{};
  g_tracking.store(false);
}

void ukui_set_active_app(std::string_view app_id, std::int32_t pid) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_active.appid0.assign(app_id);
  g_active.f_pid0 = pid;
}

void ukui_set_active_geometry(std::string_view uuid, int x, int y, int width, int height) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_active.f_xx0 = x;
  g_active.f_yy0 = y;
  g_active.f_ww0 = width;
  g_active.f_hh0 = height;
  g_active.auuid.assign(uuid);
}

UkuiActiveWindow ukui_active_window() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_active;
}

void ukui_set_tracking(bool bound) { g_tracking.store(bound); }

bool ukui_tracking() { return g_tracking.load(); }

UKUISJ ukui_record() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_record;
}

std::optional<UKUISJ> ukui_record_switch_to(std::string_view name) {
  UKUISJ fresh;
  set_name(fresh, name);
  std::lock_guard<std::mutex> hold(g_lock);
  if (name_of(g_record) == name_of(fresh)) return std::nullopt;
  const UKUISJ previous = g_record;
  g_record = fresh;
  return previous;
}

void ukui_record_set_read_mode(std::string_view name, int mode) {
  std::lock_guard<std::mutex> hold(g_lock);
  UKUISJ probe;
  set_name(probe, name);
  if (name_of(g_record) != name_of(probe)) return;
  // Any other value leaves the fresh record as it is: undecided, or marked
  // by a correction that came in while the file was being read.
  if (mode != kUkuiModeCorrect && mode != kUkuiModeKeep) return;
  g_record.mode = mode;
  g_record.loaded = 1;
  g_record.dirty = kUkuiAsRead;
}

std::optional<UkuiCorrectionInput> ukui_take_correction() {
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_record.mode == kUkuiModeKeep) return std::nullopt;
  if (g_record.mode != kUkuiModeCorrect) {
    // Remembered for the application once another one becomes active.
    g_record.mode = kUkuiModeCorrect;
    g_record.loaded = 1;
    g_record.dirty = kUkuiChanged;
  }
  return UkuiCorrectionInput{POINT{g_active.f_xx0, g_active.f_yy0}, std::string(name_of(g_record))};
}

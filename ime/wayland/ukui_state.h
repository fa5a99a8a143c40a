// What the UKUI thread learns of the active window on a UKUI Wayland session,
// and the record of the active application that says whether its caret
// positions need correcting. The UKUI thread writes it, the key-service
// thread reads it for every Wayland caret position: all of it lives behind
// one lock and is handed out as copies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ime/engine/window_seam.h"  // POINT

// The active window as last reported (origin 0 and empty names at start).
struct UkuiActiveWindow {
  std::int32_t f_xx0 = 0;  // origin in compositor coordinates
  std::int32_t f_yy0 = 0;
  std::int32_t f_ww0 = 0;  // size
  std::int32_t f_hh0 = 0;
  std::string auuid;       // the window's identifier
  std::string appid0;      // application id of its owner
  std::int32_t f_pid0 = 0; // process id of its owner
};

// Modes of the per-application record.
inline constexpr std::int32_t kUkuiModeUndecided = 0;
inline constexpr std::int32_t kUkuiModeCorrect = 1;
inline constexpr std::int32_t kUkuiModeKeep = 2;  // never correct this application

// States of the record's dirty field.
inline constexpr std::int32_t kUkuiClean = 0;
inline constexpr std::int32_t kUkuiAsRead = 1;   // mode as read from the file
inline constexpr std::int32_t kUkuiChanged = 2;  // to be written when another application becomes active

// Record of the current application.
struct UKUISJ {
  char name[80] = {};     // application name (NUL-terminated, file-name safe)
  std::int32_t loaded = 0;  // 1 = the record holds a valid mode
  std::int32_t dirty = kUkuiClean;
  std::int32_t mode = kUkuiModeUndecided;
};

// Forgets the active window, the record and whether a tracker is bound.
void ukui_reset_state();

// The UKUI thread: the active window's application id and process id (set
// before its geometry is reported), and its geometry.
void ukui_set_active_app(std::string_view app_id, std::int32_t pid);
void ukui_set_active_geometry(std::string_view uuid, int x, int y, int width, int height);
UkuiActiveWindow ukui_active_window();

// True once the UKUI window management has been bound: only then is there an
// origin to correct by.
void ukui_set_tracking(bool bound);
bool ukui_tracking();

// A copy of the current record.
UKUISJ ukui_record();
// Makes `name` the current application. Returns the previous record (to be
// saved by the caller) when the name differs, and nothing when it is already
// the current one. The new record starts undecided and not loaded.
std::optional<UKUISJ> ukui_record_switch_to(std::string_view name);
// The mode read from the application's file: 1 or 2 marks the record loaded
// as read; other values change nothing. Ignored when `name` is no longer the
// current application.
void ukui_record_set_read_mode(std::string_view name, int mode);

// What a caret correction needs, taken in one step under the lock.
struct UkuiCorrectionInput {
  POINT origin{0, 0};
  std::string app;  // current application name
};
// Nothing when the current application is never corrected (mode 2);
// otherwise marks the record as correcting (mode 1, to be written) and
// returns the origin and the application name.
std::optional<UkuiCorrectionInput> ukui_take_correction();

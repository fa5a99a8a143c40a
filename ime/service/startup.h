// Start-up of the input-method process: command line, build digit, data.
#pragma once

#include <string_view>

#include "common/build_number.h"  // build_digit_of
#include "ime/engine/window_seam.h"

extern int dbgbz;  // debug level from the first argument: "dbg1" 1, "dbg2" 2
extern int runbz;  // build digit of this executable (last digit of its name)

// Debug level of the first command-line argument.
int parse_debug_level(const char* arg);
// fcitxbz from the field "FCITX=" in the first 20 bytes of the user dir's
// "qvrunbz.txt".
void getqvrunbz0();
// Calls getqvrunbz0 and returns the build digit of the running executable.
int getrunbz();
// Settings, layout and attach of the data block; 1 on success. The
// directories (getlmwbdir) must be set before: once, before any thread.
int rururCreate();


// What places the status bar at start-up.
struct StatusPlacement {
  POINT saved{0, 0};  // status_x, status_y of the settings
  int screen_w = 0;
  int screen_h = 0;
  int screenzs = 1;  // monitors
  int screenx1 = 0;  // monitor 1
  int screeny1 = 0;
  int screenx2 = 0;  // monitor 2
  int screeny2 = 0;
  int primary0 = 0;
  int bar_w = 0;  // xStatusWi, yStatusHi
  int bar_h = 0;
  int dock_side = 1;        // winmode0: 1 bottom, 2 right, 3 top, 4 left
  int dock_thickness = 40;  // winrwlw0
  int side_margin = 10;     // winrwlw1
  int keyboard_margin = 0;  // room for the double-Pinyin layout keyboard
};

// The saved position when it lies inside the screen, else the bottom-right
// corner of monitor 1 (of monitor 2 when that one is primary), clear of the
// dock and of the double-Pinyin keyboard.
POINT status_bar_position(const StatusPlacement& placement);
// Start-up placement of the status bar into ckwz (with its two trace lines);
// with one monitor, monitor 1 becomes the whole screen.
void place_status_bar();

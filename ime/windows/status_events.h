// The pointer side of the status bar (window1): hover hints, clicks on its
// buttons, dragging it to a new place (saved at the end of the drag), and
// the right-click menu. The dispatcher hands window1's events to
// procwindow1 on the main thread (not while the big keyboard is on, and
// never the wheel).
//
// Element numbers: 1 privacy, 2 add phrase / help, 3 data manager, 4
// screen keyboard, 5 symbol keyboard, 6 full/half width, 7 mode name, 8 the
// "<" mark, 9 the ">" mark, 10 the candidate line; 0 none.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "ime/engine/window_seam.h"  // RECT, POINT

// The drag record. Root positions are window positions plus the bar's
// place (ckwz).
struct StatusDrag {
  int state;       // 0 idle, 1 left button down, 2 dragging
  long press_time;  // X time (ms) of the press, as the server gives it
  int win_x, win_y;          // the bar's place at the press
  int press_x, press_y;      // root position of the press
  int cur_x, cur_y;          // root position of the latest motion
  int anchor_x, anchor_y;    // where the dead zone is measured from
};
extern StatusDrag wmsj;

extern RECT* lrc10;   // the candidate-line area of the hit test
extern POINT ispt0;   // position of the last hover
extern int keybz9;    // 1 after a click on the mode name or the width button

// A release this soon after the press (ms) is a click; a motion later
// than this starts a drag.
inline constexpr int kClickMs = 200;

// 1 for KeyPress, ButtonPress, ButtonRelease, MotionNotify and Expose (and
// for everything without data), else 0.
int procwindow1(XEvent* event, char* data);

// The element at a window position (also left in fzbz1); 0 for a null point.
int CheckButtonPos(const POINT* point);
// Hover at a window position.
void mousemove(int x, int y, char* data);
// The candidate (mode 0: its number, 1-based) or the prefix of the pending
// sentence (mode 2: its byte length) under the pointer; 0 for none. Sets
// rc10 to its span.
int outweizhi(POINT point, Window window, int mode);
// The click on the element at a window position.
void mousemove0(int x, int y, char* data);
// Moves the bar by the drag record (window1 only); with save the place is
// stored in the settings and written.
void znmove_win(Window window, char* data, int save);
// Where the drag record puts the bar: kept clear of the dock and on the
// screen (and on the monitor it lies on).
POINT status_drag_position(const StatusDrag& drag);
// Opens the right-click menu at a press in the bar, or moves it there.
void menuRightButton(int x, int y, char* data);

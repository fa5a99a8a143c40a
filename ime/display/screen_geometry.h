// The screen, its monitors, the desktop scale, the desktop and its dock, and
// the caret position of key requests. The process places its own
// override-redirect windows from these values.
#pragma once

#include "ime/engine/shared_state.h"  // waylandbz: 1 = Wayland session
#include "ime/engine/window_seam.h"
#include "common/cpu_marker.h"  // getmrzh
#include "ime/display/screen_parsers.h"

extern int screen_w;   // total screen size in pixels
extern int screen_h;
extern int screenzs;   // monitors: 1 or 2 (0 only while measuring)
extern int screenx1;   // monitor 1 (x offset 0); with one monitor the screen
extern int screeny1;
extern int screenx2;   // monitor 2 (right of monitor 1)
extern int screeny2;
extern int primary0;   // monitor marked primary: 1, 2, or 0 for none
extern int screen_bl;  // desktop scale in percent; 0 without an Xft dpi
extern POINT ibuswz;   // caret position of the last request
extern POINT ckwz;     // status-bar position (top-left)
extern int ukuibz;     // 1 = UKUI desktop
extern int linuxos;    // 0 other, 1 UOS, 2 Kylin, 3 Kylin SP1, 4 deepin
extern int winmode0;   // dock side: 1 bottom, 2 right, 3 top, 4 left
extern int winrwlw0;   // dock thickness kept clear by the status bar
extern int winrwlw1;   // horizontal margin of the status bar (10)
extern int bqfhztbz;   // 2 = a colour-emoji font is installed, else 1

// Measures the screen with "xrandr". When xrandr is missing or reports no
// screen, the X server's own size of the default screen is used (one
// monitor) and the missing xrandr is remembered, so later measurements do
// not run it again.
void getscreencs();
// True once xrandr turned out to be missing or silent.
bool xrandr_missing();
// Forgets that xrandr was missing, so the next measurement tries it again.
void reset_xrandr_missing();
// Sets the screen values from a parsed xrandr output (or a display size).
void apply_screen_layout(const ScreenLayout& layout);

// Desktop scale in percent from the X resource "Xft.dpi" on a connection of
// its own (0 when there is none or no display); also sets qvckbli from
// screen_w and, when the display is already open, reopens the text and
// big-keyboard fonts.
int getpmfdbl();
// On deactivation: measures again when the X server's screen width differs
// from screen_w.
void qvgbjckzpm();

// The caret position of a key request (display_kind 1 = Wayland; on a UKUI
// desktop such a position is corrected by the active window's origin and the
// scale, UKUIwztz): kept in ibuswz when it lies inside the screen; the status bar follows it to its
// monitor when follow_cursor is set or there are two monitors.
void getckwz(int cursor_x, int cursor_y, int display_kind);
// Moves the status bar to the monitor of the caret (two monitors only).
void getckman();
// Top-left point that centres a w x h window on the status bar's monitor.
void getckcenter(int w, int h, int* x, int* y);

// Desktop, session, operating system and dock detection.
void getdockwz();
// While a SessionFactsKept lives (start-up, which runs getdockwz twice),
// the commands that tell facts of the session (the emoji font, the desktop,
// the session type, the system's release) are run once and their answers
// reused; the dock's settings are asked each time, as it may be switching.
// Start-up only: the main thread alone runs the detection then.
class SessionFactsKept {
 public:
  SessionFactsKept();
  ~SessionFactsKept();
  SessionFactsKept(const SessionFactsKept&) = delete;
  SessionFactsKept& operator=(const SessionFactsKept&) = delete;
};
// 2 when a "Noto Color Emoji" font is installed, else 1.
int getbzfhztzt();

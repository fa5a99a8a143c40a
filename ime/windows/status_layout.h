// The status bar's areas and buttons, computed from the layout trailer of
// the loaded status skin, and the scale rule of the windows' dimensions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ime/engine/window_seam.h"  // RECT, POINT; xStatusWi, yStatusHi, rcResult, rchp, qvckbli

// The point table at the start of the skin region: 20 POINTs, of which the
// status skin's 100-byte trailer supplies points 0 to 11 and the x of 12.
inline constexpr int kStatusPointCount = 20;
inline constexpr std::size_t kStatusPointTableBytes = kStatusPointCount * sizeof(POINT);
inline constexpr std::size_t kSkinTrailerBytes = 100;

// Icon size of the status bar's buttons: getckbli(18).
extern int yHi;
extern RECT rcStatusText;  // the whole bar
extern RECT rcName;        // input-mode name (origin point 1, size point 0)
extern RECT rcMode;        // full-/half-width button (point 3)
extern RECT rcSk1;         // soft-keyboard button (point 4)
extern RECT rc1[4];        // icon boxes of points 5 to 8
extern RECT rc4;           // screen-keyboard button (rc1[0])
extern RECT rc3;           // data-manager button (rc1[1])
extern RECT rc2;           // add-phrase button (rc1[2])
extern RECT rcSk;          // privacy button (rc1[3])
extern RECT rcSel;         // candidate line of the one-row bar (point 9)
extern RECT rcfp;          // previous-page mark (point 11; styles 0 and 1)
extern int ckx1;           // first estimate of the candidate line's right limit

// v scaled by the window zoom (settings byte 50) and the window-size level:
// v x (zoom + 10 + 10 x level) / 10, the factor at most 55 for window styles
// above 1; v itself when the zoom is above 9. A level outside 0..4 is reset
// to 0.
int getckbli(int v);
// The soft keyboard's own scale: n x 1.2, truncated; it does not follow the
// window zoom (320 gives 384).
int getckbli0(int n);
// Room the double-Pinyin layout keyboard takes beside the status bar when
// Pinyin mode, double Pinyin and its keyboard are all on: the small
// keyboard's width and 2 more; else 0.
int double_pinyin_keyboard_margin();
// Width of the status bar: getckbli(155) for window styles above 1, else
// getckbli(600).
int getqvckW();
// The x (axis 1) or y (any other axis) of point `index`, scaled for the bar:
// getckbli for styles 0 and 1 with a zoom, else by yHi / 18.
int getwckdw(const POINT* points, int index, int axis);

// Copies the status skin's trailer (at `skin` + the status skin's size
// field) into the point table at `skin`, takes points 9 and 10 from the
// composition picture's trailer in window style 4, computes the layout and
// loads the icons. skin_valid tells whether the skin was usable.
void csset(char* skin);
// Computes the layout globals from the point table at `skin`; clears
// skin_valid when the status skin is not loaded.
void InitStatusUIData1(char* skin);

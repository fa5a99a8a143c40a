// Correction of caret positions on a UKUI Wayland session. fcitx5 reports the
// caret there relative to the application's window and not scaled to the
// screen; the active window's origin and the desktop scale turn it into a
// screen position.
#pragma once

#include <string_view>

#include "ime/engine/window_seam.h"  // POINT

// Divisor offset k and vertical offset c of a scale band: positions are
// divided by (s - k) / 100 and c is added below the origin.
struct UkuiScaleBand {
  int k = 0;
  int c = 10;
  bool divide = false;  // false: the position is not scaled
};

// The band of desktop scale s (percent, above 100).
UkuiScaleBand ukui_scale_band(int s);

// True for the desktop's own applications whose caret positions arrive
// already scaled.
bool ukui_app_prescaled(std::string_view app);

// The screen position of a caret reported at `caret` relative to a window at
// `origin`, on a desktop scaled by s percent (0 = no scale), for the
// application `app`. Values too large for an int are clamped.
POINT ukui_corrected_position(POINT caret, POINT origin, int s, std::string_view app);

// Corrects a caret position of a key request in place, by the active
// window's origin and screen_bl: only for kind 1 (Wayland), while the UKUI
// window management is followed, and not for an application whose file says
// "never" (mode 2). The first correction marks the application as corrected.
// `scale` (the request's own) is not used: the desktop's screen_bl is.
void UKUIwztz(int* x, int* y, int kind, int scale);

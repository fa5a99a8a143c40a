// The event handlers and painters of the status window, the composition
// window, the settings panel, the menus and the soft keyboard, as the event
// dispatcher and the candidate window call them, with the few pieces of
// their state that the candidate window reads.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "ime/engine/shared_state.h"  // ggxsbz0 and the frame state
#include "ime/engine/window_seam.h"    // RECT, POINT
#include "ime/settings/panels.h"       // procwindow4, menu1window3, draw_button
#include "ime/softkey/softkey_window.h"  // procwindow5, PaintSKWindow
#include "ime/windows/comp_text.h"     // getcompY, hx2, xs18hz
#include "ime/windows/comp_window.h"   // procwindow2, PaintCompWindow, comprc
#include "ime/windows/status_events.h"  // procwindow1

// ---- Event handlers (main thread; `data` is the data block or null) -----------

// Status window (window1): ime/windows/status_events.h (procwindow1).
// Settings panel, auxiliary pages and the level-0 menu (window4), and the
// right-click submenu in window3: ime/settings/panels.h (procwindow4,
// menu1window3).
// Soft keyboard (window5): ime/softkey/softkey_window.h (procwindow5).

// ---- Painters (main thread; nothing happens with a null data block) -----------

// PaintStatus (the status bar, window1) is declared with the engines'
// window seam in ime/engine/window_seam.h; PaintSKWindow (the soft keyboard,
// window5) in ime/softkey/softkey_window.h.

// ---- Helpers the candidate window draws with ------------------------------------

// getcompY, hx2 and xs18hz: ime/comp_text.h. The bevel (draw_button):
// ime/settings/panels.h.

// ---- State of those windows that the candidate window reads ---------------------

// comprc and compcandbz: ime/comp_window.h.
extern RECT tsrc5;               // the status bar's hovered hint area; bottom 0 = none

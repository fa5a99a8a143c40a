// The event handlers and painters of the status window, the composition
// window, the settings panel, the menus and the soft keyboard, as the event
// dispatcher and the candidate window call them, with the few pieces of
// their state that the candidate window reads.
//
// Until those windows are built, the definitions in window_handlers.cpp
// draw nothing: each handler consumes the event types its window handles
// (and everything when it is given no data block), so events never fall
// through to a repaint they were not meant for.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "ime/engine/later_engines.h"  // PaintStatus
#include "ime/windows/comp_text.h"             // getcompY, hx2, xs18hz
#include "ime/windows/comp_window.h"           // procwindow2, PaintCompWindow, comprc
#include "ime/engine/window_seam.h"    // RECT, POINT
#include "ime/settings/panel_widgets.h"  // draw_button
#include "ime/softkey/softkey_window.h"  // procwindow5, PaintSKWindow

// ---- Event handlers (main thread; `data` is the data block or null) -----------

// Status window (window1): key, button, motion and Expose events.
int procwindow1(XEvent* event, char* data);
// Settings panel, auxiliary pages and the level-0 menu (window4): button,
// motion and Expose events.
int procwindow4(XEvent* event, char* data);
// Soft keyboard (window5): procwindow5, ime/softkey/softkey_window.h.
// The right-click submenu in window3 (while flag_menu1 is set): button
// press, motion and Expose.
int menu1window3(XEvent* event, char* data);

// ---- Painters (main thread; nothing happens with a null data block) -----------

// PaintStatus (the status bar, window1) is declared with the engines'
// services in ime/engine/later_engines.h; PaintSKWindow (the soft keyboard,
// window5) in ime/softkey/softkey_window.h.

// ---- Helpers the candidate window draws with ------------------------------------

// getcompY, hx2 and xs18hz: ime/comp_text.h; draw_button:
// ime/settings/panel_widgets.h.

// ---- State of those windows that the candidate window reads ---------------------

// comprc and compcandbz: ime/comp_window.h.
extern RECT tsrc5;               // the status bar's hovered hint area; bottom 0 = none

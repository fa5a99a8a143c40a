// The soft keyboard's window (window5): its repaint and its X event
// handler. The event dispatcher of the main thread hands every window5
// event to procwindow5 and asks for repaints through PaintSKWindow.
//
// A click never commits text itself: it leaves the chosen text (or a mark)
// in the candidate buffer and types one key into the focused application
// through XTest; that key comes back through fcitx, the add-on and the key
// service, and the key path commits the stored text.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

// ---- Painting (main thread; `data` is the data block, held by the caller) ----------

// Places the keyboard and paints it into its off-screen buffer, then copies
// that to window5; unmaps window5 when the keyboard is not to be shown.
void PaintSKWindow(char* data);
// The repaint of an Expose: the same, but the window is not raised.
void PaintSKWindowExposed(char* data);
// Paints into the buffer: the small keyboard here, the big keyboard and the
// bar through PaintSKWindow1.
void PaintSKWindow0(char* data, Drawable drawable, XftDraw* draw);
void PaintSKWindow1(char* data, Drawable drawable, XftDraw* draw);

// ---- Events (main thread) ---------------------------------------------------------------

// 0 for the wheel (buttons 4 and 5) and for event types it does not handle,
// else 1. Takes the data block itself (waiting a little for a click, not at
// all for a repaint).
int procwindow5(XEvent* event);
// A left click at window (x, y) on the small keyboard, and on the big
// keyboard or its bar. True when the keyboard is to be repainted.
bool ButtonPress_SK(int x, int y, char* data);
bool ButtonPress_SK1(int x, int y, char* data);
// Switches between the small and the big keyboard (also the status bar's
// screen-keyboard button).
void bigkeyzh(char* data);
// The big keyboard's mode tab: Wubi -> double Pinyin -> full Pinyin.
void wbpyzh0(char* data);

// The key a slot types (0 none), also left in sokey0 and skjp: the small
// keyboard's letter keys, the big keyboard's letters page, and its symbol
// and emoji pages.
int getkeycode(const char* block, int slot);
int getkeycode1(const char* block, int slot);
int getkeycode2(const char* block, int slot);

// Types the key a click chose into the focused application.
void type_soft_key(int key);

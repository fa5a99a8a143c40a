// The status bar's right-click menu: five entries in window4 (level 0) and
// the submenu of the hovered entry in window3 (the candidate window's).
// Hovering an entry opens its submenu; a click on a submenu entry closes
// both levels and runs it. Main thread only; the housekeeping thread may
// close both levels at any time.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include "ime/engine/window_seam.h"  // POINT

extern int menu0_x0, menu0_y0;  // level 0 on the screen
extern int menu1_x0, menu1_y0;  // the submenu on the screen
extern int menux0;              // hovered level-0 entry 1..5, 0 none
extern int menux1;              // hovered submenu entry, 0 none
// The menu's own row height (its unit h), set when it is painted. qvcdH is
// no use for this: the status bar's paint sets it to the status font's
// height while the menu is open.
extern int menu_unit;

inline constexpr int kMenuEntries = 5;
// The press position that keeps level 0 where it was.
inline constexpr int kKeepMenuPlace = 6147;

// Labels (UTF-8) and submenu sizes; null and 0 outside the entries.
const char* menu0_label(int entry);
int submenu_count(int entry);
const char* submenu_label(int entry, int item);

// The entry under a window y in rows of h: y / h + 1, kept within 1..count.
int menu_row(int y, int h, int count);

// Level 0's size for the unit h: 5h + 15 wide, 5h high.
int menu0_width(int h);
int menu0_height(int h);
// The submenu's size: 6h + 15 wide (7h + 15 for entry 4), h per entry and
// room below for the last entry's text when the font is small.
int menu1_width(int entry, int h);
int menu1_height(int entry, int h);
// Places level 0 for a right press at (x, y) in the status bar (sets
// menu0_x0 and menu0_y0; (kKeepMenuPlace, kKeepMenuPlace) keeps the x).
void place_menu0(int x, int y, int h);
// Places the submenu of menux0 beside level 0 (sets menu1_x0, menu1_y0).
void place_menu1(int h);

// ---- Painting and events -------------------------------------------------------------

// Places, sizes and paints level 0 for a press at (x, y) in the status bar.
void HZmenu0(int x, int y, char* data);
// The double-buffered level-0 paint.
void disHZmenu0(char* data);
void disHZmenu0_b(char* data, Drawable drawable, XftDraw* draw, int width, int height);
// Pointer motion over level 0: a new entry opens its submenu.
void movemenu1(int x, int y, char* data);
// Places and paints the submenu of menux0 (and level 0 again, so its
// highlight follows).
void HZmenu1(char* data);
void HZmenu1_b(char* data, Drawable drawable, XftDraw* draw, int width, int height);
// Pointer motion over the submenu.
void movemenu2(int x, int y, char* data);
// The submenu window's events (while flag_menu1 is set): 1 for button
// press, motion and Expose (and everything without data), else 0.
int menu1window3(XEvent* event, char* data);
// Runs the submenu entry under the press at (x, y) when it is the
// highlighted one.
void menurun(int x, int y, char* data);
// Closes both levels.
void close_menus();

// The auxiliary window: a small dialog in window4, one page at a time,
// opened from the right-click menu. Page 20 deletes remembered sentences
// (since today, yesterday, the day before, or all); pages 21 to 24 apply a
// built-in settings profile; pages 25 and 26 save the settings as the
// user's own profile 1 or 2. It sits at the centre of the status bar's
// monitor and cannot be moved.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

// Paints the window for the current page (nothing unless fzglbz is 20 to
// 26); also the Expose handler. 1 when painted.
int fzgl21(char* data);
// Frame, buttons and page content into `drawable` (w x h).
void fzgl21_b(char* data, Drawable drawable, XftDraw* draw, int w, int h);

// Page painters.
void fzgl_20(char* data, Drawable drawable, XftDraw* draw);
void fzgl_21(char* data, Drawable drawable, XftDraw* draw);
void fzgl_22(char* data, Drawable drawable, XftDraw* draw);
void fzgl_23(char* data, Drawable drawable, XftDraw* draw);
void fzgl_24(char* data, Drawable drawable, XftDraw* draw);
// Page 25 (n = 5) or 26 (n = 6).
void fzgl_25(int n, char* data, Drawable drawable, XftDraw* draw);

// A button press at window position (x, y) while the window owns window4:
// the close box, "放 弃", "确 定" (which runs the page's action) and, on the
// deletion page, its four choices, tested in this order.
void ButtonPress_fzgl(int x, int y, char* data);

// Opens a page (20 to 26) of the window (main thread).
void open_aux_page(int page, char* data);

// The texts of a profile page (21 to 26): the title, then the description
// lines (UTF-8, the user's profile number filled in on pages 25 and 26).
std::vector<std::string> aux_page_texts(int page);
// Sets the deletion page's four choice boxes (and the window's buttons)
// for the unit h and the window-size level without drawing.
void layout_aux_window(int h, int level);

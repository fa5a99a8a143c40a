// The status bar (window1): its placement, the skin check, the mode name,
// the hover hints and the painters of the window styles.
//
// Style 0 is the long two-row bar, style 1 the long one-row bar, styles 2
// and 3 the compact bar (logo, name and buttons; the composition and the
// candidates have their own windows). The settings record never keeps a
// style above 3, so no painter is chosen for one.
//
// Painting runs on the main thread only.
#pragma once

#include <vector>

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstddef>
#include <string>

#include "ime/engine/window_seam.h"  // RECT, POINT

// Room of the hover hint scratch text.
inline constexpr std::size_t kTxtbuf0Size = 400;
// The hover hint that the last status paint left for the composition window
// (UTF-8, terminated).
extern char txtbuf0[kTxtbuf0Size];
// Height of a full-width character in the status font + 10.
extern int qvcdH;
// 0 until the first status paint fitted the status font.
extern int skstart1;
// The hovered candidate of the long bars (set by the pointer handling).
extern RECT rc10;

// ---- Texts ----------------------------------------------------------------------

// Sets lmname for the current mode (Pinyin, double Pinyin or Wubi) and
// window style: the long name in style 0, the short one in the others.
void setsrfname();
// Writes the hover hint of the element ggxsbz0 into `buffer` (`size` bytes,
// cut on a character boundary) and sets tsrc5 to the element's rectangle
// (bottom 0 for the page marks and no element). An element without a hint
// gives an empty text.
void getczsm(char* buffer, std::size_t size = kTxtbuf0Size);
// Whether the element (1 to 10) has a hover hint to show: the data-manager
// button, the page marks and the candidates have none, and nothing is put on
// the screen for them but the bar's own hover mark.
bool hover_has_text(int element);

// ---- Skin and placement ------------------------------------------------------------

// 0 when the skin pictures the loader keeps in every mode (the small
// soft-keyboard picture and the two key faces) each begin with "BM" in the
// skin region `skin`; else the number (1 to 3) of the first that does not.
// 4 without a skin region.
int istpbmppng(const char* skin);

// The dock and screen the bar is placed against.
struct StatusScreen {
  int screen_w = 0;
  int screen_h = 0;
  int dock_side = 0;   // winmode0: 1 bottom, 2 right, 3 top, 4 left
  int dock_size = 0;   // winrwlw0
  int margin = 10;     // winrwlw1
  int reserve = 0;     // room kept for the double-Pinyin keyboard
};
// The bar's position: `current` when the whole bar of w x h lies on the
// screen (x and y at least 1), else the bottom-right corner clear of the
// dock and the reserve.
POINT status_position(POINT current, int w, int h, const StatusScreen& screen);

// One copy of picture columns into the bar: `width` columns from `src_x`
// of the picture to `dst_x` of the bar, at the full height.
struct BarSlice {
  int dst_x, src_x, width;
};
// The long bars (styles 0 and 1) from their picture: the columns right of
// the 15-column left cap repeated across the bar, then the left cap at 0 and
// the right cap (the last 15 columns) at the bar's end. Nothing for a
// picture too narrow for its caps.
std::vector<BarSlice> long_bar_slices(int bar_width, int picture_width);

// ---- Painting ------------------------------------------------------------------------

// Places the bar, reloads damaged skins, and paints it or (in English mode
// and with the big keyboard) unmaps it. Nothing with a null data block or
// while the settings panel opened by the key service is up.
void PaintStatus(char* data);
// The double-buffered paint of the current style.
void paintst(char* data);
// Maps, places and sizes window1 and draws the background and the icons
// into `drawable`.
void xslmt1(const RECT* rect, char* skin, Drawable drawable);
// Draws a hover hint text at the baseline (x, y).
void showyhgl0(Drawable drawable, const char* text, int x, int y, char* data, XftDraw* draw);

// Style 0: the two-row bar.
void UpdateStatusWindow1(char* data, Drawable drawable, XftDraw* draw);
// Style 1: the one-row bar.
void UpdateStatusWindow2(char* data, Drawable drawable, XftDraw* draw);
// Styles 2 and 3: the compact bar (3 forwards to 4).
void UpdateStatusWindow3(char* data, Drawable drawable, XftDraw* draw);
void UpdateStatusWindow4(char* data, Drawable drawable, XftDraw* draw);

// The status font is fitted to the bar (setqvzh) by ime/settings/panels.h.

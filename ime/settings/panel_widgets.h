// The controls of the process's own panels (the settings panel, the
// auxiliary window, the big keyboard's settings page): plain drawing
// functions that paint one control from their arguments and keep no state.
//
// A painter stores the rectangle of every clickable control in a hit box
// (LMBOX) while it paints; the window's click handler later tests the
// pointer against those boxes in a fixed order, the first hit acting. What
// a control shows is computed from the settings record at every paint.
//
// Sizes follow the panel unit h (qvcdH: a text height in the panel font +
// 10), set by whichever panel painted last. Texts are GB or UTF-8; the
// text routines draw both, in traditional characters while that output is
// on. Drawing runs on the main thread only.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <string>

#include "ime/engine/window_seam.h"  // RECT

// A hit box. Note the order (left, right, top, bottom), unlike RECT.
struct LMBOX {
  std::int32_t left;
  std::int32_t right;
  std::int32_t top;
  std::int32_t bottom;
  std::uint32_t spare;
};

// left = x, top = y, right = x + w, bottom = y + h.
void lmsetrect(LMBOX* box, int x, int y, int w, int h);
// All four edges are inside: a box made from width w answers w + 1
// columns, and a never-set (all zero) box answers the point (0, 0).
bool box_hit(const LMBOX& box, int x, int y);
// The box as a RECT {left, top, right, bottom}.
RECT box_rect(const LMBOX& box);

// ---- The value rules the click handlers share ------------------------------------

// 0 becomes 1, every other value 0.
std::uint8_t toggle_byte(std::uint8_t value);
// value + 1 (modulo 256), back to `base` once it reaches base + 2: from
// base 1, 0 -> 1, 1 -> 2, 2..254 -> 1, 255 -> 0.
std::uint8_t cycle_byte(std::uint8_t value, std::uint8_t base = 1);

// Where a click falls in a value selector: the "-" square at its left end
// (x < left + s), the "+" square at its right end (x > right - s), or
// between them; s is the selector's height.
enum class SelectorZone { kMinus, kMiddle, kPlus };
SelectorZone selector_zone(const LMBOX& box, int x);

// ---- Drawing ------------------------------------------------------------------------

// A one-pixel outline with corners (left, top) and (right - 1, bottom - 1):
// top and left edges with `first`, bottom and right with `second`, or the
// other way round when swap is true. Called with (dim, light, true) it
// gives the raised look of tabs, buttons and selectors.
void draw_button(Display* d, Drawable drawable, GC first, GC second, int left, int top, int right, int bottom,
                 bool swap);
// A button face: the soft keyboard's key picture (in the skin region of
// the data block `data`) scaled to the rectangle. The caller draws the
// caption over it.
void drawbmp_button(Display* d, Drawable drawable, int left, int top, int right, int bottom, char* data);
// A check box (kind != 0) or radio button (kind 0): the on picture only for
// the value 1, then the label in `colour` (0x00BBGGRR) right of it.
void draw_xzwbszc(Display* d, Drawable drawable, LMBOX box, const char* label, int kind, unsigned char value,
                  int colour, char* data, XftDraw* draw);
// The same with a black label.
void draw_xzwbsz(Display* d, Drawable drawable, LMBOX box, const char* label, int kind, unsigned char value,
                 char* data, XftDraw* draw);
// A group box: a light frame with the caption centred across a gap in its
// top edge, in the current text colour.
void draw_xzwbsz1(Display* d, Drawable drawable, LMBOX box, const char* caption, char* data, XftDraw* draw);
// A value selector: a raised box with a "-" square at its left end, a "+"
// square at its right end and the value text between them.
void draw_xzwbselsz(Display* d, Drawable drawable, LMBOX box, const char* text, char* data, XftDraw* draw);

// Fills a rectangle with an X pixel value (0x00RRGGBB) through the panel
// graphics context, whose colour is left as it was.
void fill_area(Display* d, Drawable drawable, int x, int y, int w, int h, unsigned long pixel);
// Draws text at the baseline origin (x, y) in the current font, in `colour`
// (0x00BBGGRR).
void draw_panel_text(XftDraw* draw, int x, int y, const char* text, int colour, char* data);
// Draws a picture file of the install dir at (x, y), scaled to w x h (w 0:
// its own size). Nothing when the file cannot be read. True when drawn.
bool draw_install_picture(Drawable drawable, const char* name, int x, int y, int w, int h);
// The picture file a check box or radio button shows for a value.
std::string toggle_picture_name(int kind, unsigned char value);

// The immediate-mode widgets the process's own panels draw with (the
// settings panel, the auxiliary window and the big keyboard's settings
// page): a bevel, a picture button, check boxes and radio buttons, a group
// box and a value selector. A widget is a plain drawing function that keeps
// no state; the caller keeps the rectangle of every clickable control in a
// hit box (LMBOX) while it paints and tests clicks against it later.
//
// Sizes follow the panels' line height qvcdH (a text height + 10); the
// pictures of the check boxes and radio buttons are read from the install
// dir at every paint. Main thread only.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstdint>

#include "ime/engine/window_seam.h"  // RECT

// A hit box. Note the order: left, right, top, bottom (not RECT's). A point
// lies in it when left <= x <= right and top <= y <= bottom: all four edges
// are inside.
struct LMBOX {
  std::int32_t left;
  std::int32_t right;
  std::int32_t top;
  std::int32_t bottom;
  std::uint32_t spare;
};

// left = x, top = y, right = x + w, bottom = y + h.
void lmsetrect(LMBOX* box, int x, int y, int w, int h);
// Whether the point lies in the box, edges included.
bool in_box(const LMBOX& box, int x, int y);
// The box as a RECT {left, top, right, bottom}.
RECT box_rect(const LMBOX& box);

// A one-pixel bevel with the corners (x1, y1) and (x2 - 1, y2 - 1): top and
// left edges with gc_a, bottom and right with gc_b (the other way round when
// swap is true). The panels call it with (dim, light, true): a raised look.
void draw_button(Display* d, Drawable drawable, GC gc_a, GC gc_b, int x1, int y1, int x2, int y2, bool swap);

// The soft keyboard's key face (tinted with the key colour) scaled to the
// rectangle; the caller draws the caption over it.
void drawbmp_button(Display* d, Drawable drawable, int left, int top, int right, int bottom, char* data);

// A check box (kind != 0) or radio button (kind 0) with its label in
// `colour` (0x00BBGGRR). Only the value 1 shows the "on" picture.
void draw_xzwbszc(Display* d, Drawable drawable, LMBOX box, const char* label, int kind, unsigned char value,
                  int colour, char* data, XftDraw* draw);
// The same with a black label.
void draw_xzwbsz(Display* d, Drawable drawable, LMBOX box, const char* label, int kind, unsigned char value,
                 char* data, XftDraw* draw);
// A group box: a light frame with the caption centred across the gap in
// its top edge, in the current text colour.
void draw_xzwbsz1(Display* d, Drawable drawable, LMBOX box, const char* caption, char* data, XftDraw* draw);
// A value selector: a raised box with a "-" square at the left, a "+"
// square at the right and the value text between them.
void draw_xzwbselsz(Display* d, Drawable drawable, LMBOX box, const char* text, char* data, XftDraw* draw);

// Where the pieces go, for the painters and their tests.
struct CheckBoxPlace {
  int picture_x, picture_y;
  int picture_side;  // 0: the picture's own size
  int label_x, label_y;
};
// By the line height h and the window-size level.
CheckBoxPlace check_box_place(const LMBOX& box, int h, int level);
// The x of a selector's value text of `bytes` bytes (half of h - 10 taken
// as the width of one byte).
int selector_text_x(const LMBOX& box, int h, int bytes);

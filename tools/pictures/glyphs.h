// The vector symbols of the pictures, each drawn into a square box so one
// design serves every size.
#pragma once

#include <cairo.h>

#include "tools/pictures/canvas.h"

namespace pictures {

// A square drawing box in pixels.
struct Box {
  double x;
  double y;
  double size;
};

enum class Direction { left, right, up, down };

// Product mark: a rounded plate with a five-stroke sign.
void draw_logo(cairo_t* cr, Box box, Colour plate, Colour mark);
// Keyboard: outline with key dots, or a filled body with light keys.
void draw_keyboard(cairo_t* cr, Box box, Colour ink, Colour key, bool filled);
// Full-width (full circle) or half-width (half circle) sign.
void draw_width_sign(cairo_t* cr, Box box, Colour ink, bool full);
// Note with a plus: add a phrase.
void draw_add_phrase(cairo_t* cr, Box box, Colour ink, Colour accent);
// Screen keyboard: a display with keys and a pointer.
void draw_screen_keyboard(cairo_t* cr, Box box, Colour ink, Colour accent);
// Padlock, closed (learning off) or open (learning on).
void draw_lock(cairo_t* cr, Box box, Colour ink, bool closed);
// Stacked discs: the data manager.
void draw_database(cairo_t* cr, Box box, Colour ink, Colour face);
// Chevron pointing one way.
void draw_chevron(cairo_t* cr, Box box, Colour ink, Direction d);
// Shift arrow, outlined (off) or filled (on).
void draw_shift(cairo_t* cr, Box box, Colour ink, bool filled);
// Four-way move arrows.
void draw_move(cairo_t* cr, Box box, Colour ink);
// Enlarge (two arrows to the corners).
void draw_enlarge(cairo_t* cr, Box box, Colour ink);
// A tick and a cross.
void draw_tick(cairo_t* cr, Box box, Colour ink, double width);
void draw_cross(cairo_t* cr, Box box, Colour ink, double width);

}  // namespace pictures

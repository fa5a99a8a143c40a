/*
 * Draws the symbols as cairo paths in unit coordinates, 0 to 1 with y pointing down, which UnitBox
 * maps onto the caller's pixel box. Each drawing function first creates a UnitBox, then adds path
 * pieces and paints them with fill or stroke. Both clear the current path, so shapes start afresh
 * and later ones cover earlier ones. The caller's transform and pen settings come back when the
 * UnitBox goes out of scope. Cairo does not save the path with them, so a caller must arrive with
 * an empty one.
 */
#include "tools/pictures/glyphs.h"

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

// Maps the box to the unit square for the lifetime of the object; strokes
// are given in unit lengths but never thinner than `min_px` pixels.
class UnitBox {
 public:
  // The size must be above zero, since cairo rejects a zero scale and puts the context into an
  // error state.
  UnitBox(cairo_t* cr, Box box) : cr_(cr), size_(box.size) {
    cairo_save(cr_);
    cairo_translate(cr_, box.x, box.y);
    cairo_scale(cr_, box.size, box.size);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  }
  ~UnitBox() { cairo_restore(cr_); }
  UnitBox(const UnitBox&) = delete;
  UnitBox& operator=(const UnitBox&) = delete;

  // Dividing by the box size turns the pixel minimum into unit lengths. In a 20 pixel box a width
  // of 0.06 would be 1.2 pixels, so 1.3 / 20 = 0.065 is used instead. This holds only if the
  // caller's context is itself unscaled.
  void stroke(Colour c, double width, double min_px = 1.3) {
    cairo_set_line_width(cr_, std::max(width, min_px / size_));
    set_colour(cr_, c);
    cairo_stroke(cr_);
  }
  void fill(Colour c) {
    set_colour(cr_, c);
    cairo_fill(cr_);
  }
  // Adds a separate piece without painting, so several lines can share one stroke.
  void line(double x0, double y0, double x1, double y1) {
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
  }

 private:
  cairo_t* cr_;
  double size_;
};

}  // namespace

// A plate with zero alpha leaves the background visible, which lets a caller paint its own plate
// first.
void draw_logo(cairo_t* cr, Box box, Colour plate, Colour mark) {
  UnitBox u(cr, box);
  rounded_rect(cr, 0.04, 0.04, 0.92, 0.92, 0.22);
  u.fill(plate);
  // Five strokes: top bar, the bent vertical, middle bar, right drop, base.
  u.line(0.24, 0.26, 0.76, 0.26);
  u.line(0.47, 0.26, 0.40, 0.50);
  u.line(0.36, 0.50, 0.66, 0.50);
  u.line(0.66, 0.50, 0.64, 0.74);
  u.line(0.20, 0.75, 0.80, 0.75);
  u.stroke(mark, 0.095, 1.6);
}

void draw_keyboard(cairo_t* cr, Box box, Colour ink, Colour key, bool filled) {
  UnitBox u(cr, box);
  rounded_rect(cr, 0.08, 0.24, 0.84, 0.54, 0.12);
  if (filled) {
    u.fill(ink);
  } else {
    u.stroke(ink, 0.075);
  }
  // The dots must contrast with what lies under them: the key colour on a filled body, the ink
  // inside an outline. The key colour is unused for the outline form.
  const Colour dots = filled ? key : ink;
  const double rows[] = {0.39, 0.52};
  for (double y : rows)
    for (int i = 0; i < 5; ++i) {
      cairo_rectangle(cr, 0.20 + i * 0.13, y - 0.04, 0.08, 0.075);
      u.fill(dots);
    }
  cairo_rectangle(cr, 0.30, 0.62, 0.40, 0.07);
  u.fill(dots);
}

void draw_width_sign(cairo_t* cr, Box box, Colour ink, bool full) {
  UnitBox u(cr, box);
  cairo_arc(cr, 0.5, 0.5, 0.33, 0, 2 * M_PI);
  if (full) {
    u.fill(ink);
    return;
  }
  cairo_arc(cr, 0.5, 0.5, 0.33, 0, 2 * M_PI);
  u.stroke(ink, 0.07);
  // This is the arc's own start, 0.5 - 0.33 = 0.17. The arc runs down the right side and closing
  // it adds the vertical diameter, giving a filled right half.
  cairo_move_to(cr, 0.5, 0.17);
  cairo_arc(cr, 0.5, 0.5, 0.33, -M_PI / 2, M_PI / 2);
  cairo_close_path(cr);
  u.fill(ink);
}

void draw_add_phrase(cairo_t* cr, Box box, Colour ink, Colour accent) {
  UnitBox u(cr, box);
  rounded_rect(cr, 0.14, 0.10, 0.56, 0.72, 0.09);
  u.stroke(ink, 0.07);
  u.line(0.26, 0.30, 0.56, 0.30);
  u.line(0.26, 0.45, 0.48, 0.45);
  u.stroke(ink, 0.06);
  // The disc is painted after the note so that it covers the note's lower right corner.
  cairo_arc(cr, 0.70, 0.70, 0.22, 0, 2 * M_PI);
  u.fill(accent);
  u.line(0.70, 0.59, 0.70, 0.81);
  u.line(0.59, 0.70, 0.81, 0.70);
  u.stroke({0xFFFFFF}, 0.07, 1.2);
}

void draw_screen_keyboard(cairo_t* cr, Box box, Colour ink, Colour accent) {
  UnitBox u(cr, box);
  rounded_rect(cr, 0.08, 0.14, 0.84, 0.58, 0.08);
  u.stroke(ink, 0.07);
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 4; ++i) {
      cairo_rectangle(cr, 0.20 + i * 0.16, 0.28 + r * 0.15, 0.10, 0.08);
      u.fill(ink);
    }
  u.line(0.34, 0.86, 0.66, 0.86);
  // The stem starts at the display's bottom edge, 0.14 + 0.58 = 0.72.
  u.line(0.50, 0.72, 0.50, 0.86);
  u.stroke(ink, 0.07);
  // Pointer in the lower right corner.
  cairo_move_to(cr, 0.62, 0.50);
  cairo_line_to(cr, 0.93, 0.70);
  cairo_line_to(cr, 0.79, 0.73);
  cairo_line_to(cr, 0.72, 0.88);
  cairo_close_path(cr);
  u.fill(accent);
}

void draw_lock(cairo_t* cr, Box box, Colour ink, bool closed) {
  UnitBox u(cr, box);
  if (closed) {
    // With y down, going from pi to 2 pi passes over the top, from left to right. The right leg
    // continues the arc, while the left leg is a piece of its own.
    cairo_arc(cr, 0.5, 0.40, 0.19, M_PI, 2 * M_PI);
    cairo_line_to(cr, 0.69, 0.48);
    cairo_move_to(cr, 0.31, 0.48);
    cairo_line_to(cr, 0.31, 0.40);
  } else {
    cairo_arc(cr, 0.66, 0.30, 0.16, M_PI, 2 * M_PI);
    // The free leg ends at 0.40. Its round cap adds half of 0.085, reaching about 0.44, so a gap
    // stays above the body at 0.46.
    cairo_line_to(cr, 0.82, 0.40);
    cairo_move_to(cr, 0.50, 0.30);
    cairo_line_to(cr, 0.50, 0.48);
  }
  u.stroke(ink, 0.085);
  // Painted after the shackle to hide the leg ends that reach down to 0.48.
  rounded_rect(cr, 0.20, 0.46, 0.60, 0.42, 0.08);
  u.fill(ink);
  cairo_arc(cr, 0.5, 0.64, 0.06, 0, 2 * M_PI);
  u.fill({0xFFFFFF});
  cairo_rectangle(cr, 0.475, 0.64, 0.05, 0.12);
  u.fill({0xFFFFFF});
}

void draw_database(cairo_t* cr, Box box, Colour ink, Colour face) {
  UnitBox u(cr, box);
  const double rx = 0.32, ry = 0.11;
  // The squashed scale applies only while the path is built. Restoring it before painting keeps
  // the path but gives the later stroke an even width all round.
  auto ellipse = [&](double cy) {
    cairo_save(cr);
    cairo_translate(cr, 0.5, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
  };
  // Body, then the top disc and the two seams.
  cairo_rectangle(cr, 0.5 - rx, 0.24, 2 * rx, 0.52);
  u.fill(ink);
  ellipse(0.76);
  u.fill(ink);
  ellipse(0.24);
  u.fill(face);
  // The fill cleared the ellipse, so it is built again for the outline.
  ellipse(0.24);
  u.stroke(ink, 0.06);
  for (double cy : {0.42, 0.59}) {
    cairo_save(cr);
    cairo_translate(cr, 0.5, cy);
    cairo_scale(cr, rx, ry);
    // Falling angles from pi to 0 pass through the bottom, so only the front half of each seam is
    // drawn.
    cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
    cairo_restore(cr);
    u.stroke(face, 0.05, 1.0);
  }
}

void draw_chevron(cairo_t* cr, Box box, Colour ink, Direction d) {
  UnitBox u(cr, box);
  switch (d) {
    case Direction::left:
      cairo_move_to(cr, 0.62, 0.22);
      cairo_line_to(cr, 0.34, 0.50);
      cairo_line_to(cr, 0.62, 0.78);
      break;
    case Direction::right:
      cairo_move_to(cr, 0.38, 0.22);
      cairo_line_to(cr, 0.66, 0.50);
      cairo_line_to(cr, 0.38, 0.78);
      break;
    case Direction::up:
      cairo_move_to(cr, 0.22, 0.62);
      cairo_line_to(cr, 0.50, 0.34);
      cairo_line_to(cr, 0.78, 0.62);
      break;
    case Direction::down:
      cairo_move_to(cr, 0.22, 0.38);
      cairo_line_to(cr, 0.50, 0.66);
      cairo_line_to(cr, 0.78, 0.38);
      break;
  }
  // The arms form one open path, so the tip gets a round join.
  u.stroke(ink, 0.11, 1.6);
}

void draw_shift(cairo_t* cr, Box box, Colour ink, bool filled) {
  UnitBox u(cr, box);
  cairo_move_to(cr, 0.50, 0.14);
  cairo_line_to(cr, 0.86, 0.52);
  cairo_line_to(cr, 0.66, 0.52);
  cairo_line_to(cr, 0.66, 0.84);
  cairo_line_to(cr, 0.34, 0.84);
  cairo_line_to(cr, 0.34, 0.52);
  cairo_line_to(cr, 0.14, 0.52);
  cairo_close_path(cr);
  if (filled) {
    u.fill(ink);
  } else {
    u.stroke(ink, 0.07);
  }
}

void draw_move(cairo_t* cr, Box box, Colour ink) {
  UnitBox u(cr, box);
  // The shafts stop inside the arrowheads, whose points reach 0.06 and 0.94, so the round caps do
  // not blunt them.
  u.line(0.50, 0.14, 0.50, 0.86);
  u.line(0.14, 0.50, 0.86, 0.50);
  u.stroke(ink, 0.07);
  auto head = [&](double x0, double y0, double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_close_path(cr);
    u.fill(ink);
  };
  head(0.50, 0.06, 0.38, 0.22, 0.62, 0.22);
  head(0.50, 0.94, 0.38, 0.78, 0.62, 0.78);
  head(0.06, 0.50, 0.22, 0.38, 0.22, 0.62);
  head(0.94, 0.50, 0.78, 0.38, 0.78, 0.62);
}

void draw_enlarge(cairo_t* cr, Box box, Colour ink) {
  UnitBox u(cr, box);
  u.line(0.22, 0.78, 0.78, 0.22);
  u.line(0.50, 0.22, 0.78, 0.22);
  // The lines are separate pieces that share end points; their round caps, not a line join, close
  // the corners.
  u.line(0.78, 0.22, 0.78, 0.50);
  u.line(0.22, 0.50, 0.22, 0.78);
  u.line(0.22, 0.78, 0.50, 0.78);
  u.stroke(ink, 0.1, 1.4);
}

void draw_tick(cairo_t* cr, Box box, Colour ink, double width) {
  UnitBox u(cr, box);
  cairo_move_to(cr, 0.22, 0.52);
  cairo_line_to(cr, 0.42, 0.72);
  cairo_line_to(cr, 0.78, 0.30);
  u.stroke(ink, width, 1.4);
}

void draw_cross(cairo_t* cr, Box box, Colour ink, double width) {
  UnitBox u(cr, box);
  u.line(0.30, 0.30, 0.70, 0.70);
  u.line(0.70, 0.30, 0.30, 0.70);
  u.stroke(ink, width, 1.4);
}

}  // namespace pictures

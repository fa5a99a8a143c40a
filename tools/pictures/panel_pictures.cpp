// Pictures of the settings panel and the data manager: check boxes and
// radio buttons (drawn opaque on the panel's white page, since the panel
// draws only colour bytes), the close box on the blue title bar, the
// program icon, and the data manager's window backgrounds.
#include <cmath>
#include <string>

#include "tools/pictures/canvas.h"
#include "tools/pictures/glyphs.h"
#include "tools/pictures/palette.h"
#include "tools/pictures/pictures.h"

namespace pictures {

namespace {

constexpr Colour kPage{0xFFFFFF};
constexpr Colour kTitleBar{0x84C1FF};
constexpr Colour kControlEdge{0x8A94A3};
constexpr Colour kControlOn{0x2F7FE0};
constexpr int kControl = 16;

std::string check_box(bool on) {
  Canvas canvas(kControl, kControl);
  cairo_t* cr = canvas.cr();
  fill_rect(cr, 0, 0, kControl, kControl, kPage);
  rounded_rect(cr, 1.5, 1.5, kControl - 3, kControl - 3, 3);
  set_colour(cr, on ? kControlOn : kPage);
  cairo_fill_preserve(cr);
  set_colour(cr, on ? kControlOn : kControlEdge);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  if (on) draw_tick(cr, {1, 1, kControl - 2.0}, {0xFFFFFF}, 0.14);
  return canvas.png(false);
}

std::string radio_button(bool on) {
  Canvas canvas(kControl, kControl);
  cairo_t* cr = canvas.cr();
  fill_rect(cr, 0, 0, kControl, kControl, kPage);
  cairo_arc(cr, kControl / 2.0, kControl / 2.0, kControl / 2.0 - 1.5, 0, 2 * M_PI);
  set_colour(cr, on ? kControlOn : kControlEdge);
  cairo_set_line_width(cr, on ? 1.6 : 1);
  cairo_stroke(cr);
  if (on) {
    cairo_arc(cr, kControl / 2.0, kControl / 2.0, 3.5, 0, 2 * M_PI);
    set_colour(cr, kControlOn);
    cairo_fill(cr);
  }
  return canvas.png(false);
}

std::string close_box() {
  const int s = 32;
  Canvas canvas(s, s);
  cairo_t* cr = canvas.cr();
  fill_rect(cr, 0, 0, s, s, kTitleBar);
  cairo_arc(cr, s / 2.0, s / 2.0, s / 2.0 - 2, 0, 2 * M_PI);
  set_colour(cr, {0xE5534B});
  cairo_fill(cr);
  draw_cross(cr, {0, 0, static_cast<double>(s)}, {0xFFFFFF}, 0.1);
  return canvas.png(false);
}

std::string program_icon() {
  const int s = 50;
  Canvas canvas(s, s);
  cairo_t* cr = canvas.cr();
  cairo_pattern_t* plate = cairo_pattern_create_linear(0, 0, 0, s);
  cairo_pattern_add_color_stop_rgb(plate, 0, 0x1F / 255.0, 0xB5 / 255.0, 0xBF / 255.0);
  cairo_pattern_add_color_stop_rgb(plate, 1, 0x0B / 255.0, 0x72 / 255.0, 0x85 / 255.0);
  rounded_rect(cr, 2, 2, s - 4, s - 4, 11);
  cairo_set_source(cr, plate);
  cairo_fill(cr);
  cairo_pattern_destroy(plate);
  draw_logo(cr, {0, 0, static_cast<double>(s)}, {0, 0.0}, {0xFFFFFF});
  return canvas.png(true);
}

// A soft, light window background: a gentle vertical wash, a tinted header
// band with two faint rings at its right, and white cards where the window
// puts its content, so dark labels stay easy to read everywhere.
struct Card {
  double x, y, w, h;
};

std::string background(int w, int h, int header, std::initializer_list<Card> cards) {
  Canvas canvas(w, h);
  cairo_t* cr = canvas.cr();
  cairo_pattern_t* wash = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(wash, 0, 0xF5 / 255.0, 0xF9 / 255.0, 0xFB / 255.0);
  cairo_pattern_add_color_stop_rgb(wash, 1, 0xE6 / 255.0, 0xEE / 255.0, 0xF4 / 255.0);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, wash);
  cairo_fill(cr);
  cairo_pattern_destroy(wash);

  cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgba(band, 0, 0x12 / 255.0, 0x97 / 255.0, 0xA5 / 255.0, 0.10);
  cairo_pattern_add_color_stop_rgba(band, 1, 0x4A / 255.0, 0x82 / 255.0, 0xC4 / 255.0, 0.16);
  cairo_rectangle(cr, 0, 0, w, header);
  cairo_set_source(cr, band);
  cairo_fill(cr);
  cairo_pattern_destroy(band);
  fill_rect(cr, 0, header, w, 2, {0x1297A5, 0.35});

  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, w, header);
  cairo_clip(cr);
  cairo_set_line_width(cr, 10);
  cairo_arc(cr, w - 40, 8, header * 0.9, 0, 2 * M_PI);
  set_colour(cr, {0xFFFFFF, 0.35});
  cairo_stroke(cr);
  cairo_arc(cr, w - 110, header + 10, header * 0.6, 0, 2 * M_PI);
  set_colour(cr, {0xFFFFFF, 0.25});
  cairo_stroke(cr);
  cairo_restore(cr);

  for (const Card& c : cards) {
    rounded_rect(cr, c.x + 0.5, c.y + 1.5, c.w, c.h, 8);
    set_colour(cr, {0x8796A8, 0.18});
    cairo_fill(cr);
    rounded_rect(cr, c.x + 0.5, c.y + 0.5, c.w, c.h, 8);
    set_colour(cr, {0xFFFFFF, 0.92});
    cairo_fill_preserve(cr);
    set_colour(cr, {0xD3DCE6});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  return canvas.jpeg(92);
}

}  // namespace

void write_panel_pictures(const OutputDir& out) {
  out.write("fkxz1.png", check_box(false));
  out.write("fkxz2.png", check_box(true));
  out.write("yqxz1.png", radio_button(false));
  out.write("yqxz2.png", radio_button(true));
  out.write("stop.png", close_box());
  out.write("xzwb.png", program_icon());
  // Main window 640 x 480: heading and tabs above, page buttons at the left
  // (x 20, from y 155), the page from x 115 to the right edge.
  out.write("lmbj01.jpg", background(640, 480, 100, {{12, 148, 92, 320}, {112, 148, 518, 320}}));
  // Installation check 640 x 530: rows of text from y 90 down.
  out.write("lmbj02.jpg", background(640, 530, 80, {{24, 84, 592, 434}}));
  // Message box 400 x 260 and phrase dialog 300 x 260.
  out.write("lmbj03.jpg", background(400, 260, 56, {{12, 66, 376, 182}}));
  out.write("lmbj04.jpg", background(300, 260, 56, {{12, 66, 276, 182}}));
}

}  // namespace pictures

// Status-bar icons "%s%d.bmp" in the three sizes the loader picks from.
// Drawn on white: the loader gives near-white and near-black pixels the
// bar's own background, so the white parts show the skin through.
#include <functional>
#include <string>

#include "tools/pictures/canvas.h"
#include "tools/pictures/glyphs.h"
#include "tools/pictures/palette.h"
#include "tools/pictures/pictures.h"
#include "tools/pictures/reader_limits.h"

namespace pictures {

namespace {

struct Icon {
  const char* name;
  std::function<void(cairo_t*, Box)> draw;
};

const Icon kIcons[] = {
    {"lumo", [](cairo_t* cr, Box b) { draw_logo(cr, b, icon_ink::brand, icon_ink::paper); }},
    {"bjzt1", [](cairo_t* cr, Box b) { draw_width_sign(cr, b, icon_ink::amber, false); }},
    {"bjzt0", [](cairo_t* cr, Box b) { draw_width_sign(cr, b, icon_ink::amber, true); }},
    {"jptb0", [](cairo_t* cr, Box b) { draw_keyboard(cr, b, icon_ink::slate, icon_ink::paper, false); }},
    {"jptb1", [](cairo_t* cr, Box b) { draw_keyboard(cr, b, icon_ink::blue, icon_ink::paper, true); }},
    {"zjcztb", [](cairo_t* cr, Box b) { draw_add_phrase(cr, b, icon_ink::slate, icon_ink::green); }},
    // The data-manager button (icon slot 6) has no file of its own in the
    // loader's list; this is its picture.
    {"sjgl", [](cairo_t* cr, Box b) { draw_database(cr, b, icon_ink::blue, icon_ink::light_blue); }},
    {"zhtb", [](cairo_t* cr, Box b) { draw_screen_keyboard(cr, b, icon_ink::slate, icon_ink::blue); }},
    {"bmjbx", [](cairo_t* cr, Box b) { draw_lock(cr, b, icon_ink::red, true); }},
    {"bmjb", [](cairo_t* cr, Box b) { draw_lock(cr, b, icon_ink::green, false); }},
};

}  // namespace

void write_icons(const OutputDir& out) {
  for (const Icon& icon : kIcons)
    for (int size : kIconSizes) {
      Canvas canvas(size, size);
      fill_rect(canvas.cr(), 0, 0, size, size, icon_ink::paper);
      icon.draw(canvas.cr(), {0, 0, static_cast<double>(size)});
      out.write(std::string(icon.name) + std::to_string(size) + ".bmp", encode_bmp24(canvas.rgb()));
    }
}

}  // namespace pictures

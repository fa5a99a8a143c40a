// Soft-keyboard pictures of the four skins: the key faces, the wide-key
// face and the big keyboard's picture buttons, plus the two switch pictures
// shared by all skins.
#include <string>

#include "tools/pictures/canvas.h"
#include "tools/pictures/glyphs.h"
#include "tools/pictures/palette.h"
#include "tools/pictures/pictures.h"

namespace pictures {

namespace {

// A key face: the margin (the top-left pixel, later the user's key colour)
// around a rounded key with an edge and, unpressed, a shadow below.
RgbImage key_face(const KeySkin& skin, int w, int h, bool pressed) {
  Canvas canvas(w, h);
  cairo_t* cr = canvas.cr();
  fill_rect(cr, 0, 0, w, h, kKeyMargin);
  const double x = 2, y = pressed ? 3 : 2, kw = w - 4, kh = h - 6;
  if (!pressed) {
    rounded_rect(cr, x, y + 2, kw, kh, 5);
    set_colour(cr, skin.shadow);
    cairo_fill(cr);
  }
  rounded_rect(cr, x + 0.5, y + 0.5, kw - 1, kh - 1, 4.5);
  set_colour(cr, pressed ? skin.pressed_face : skin.face);
  cairo_fill_preserve(cr);
  set_colour(cr, pressed ? skin.pressed_edge : skin.edge);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  return canvas.rgb();
}

// A picture drawn over a key face: the key's own colour around the symbol.
template <typename Draw>
RgbImage key_symbol(const KeySkin& skin, int size, Draw draw) {
  Canvas canvas(size, size);
  fill_rect(canvas.cr(), 0, 0, size, size, skin.face);
  draw(canvas.cr(), Box{0, 0, static_cast<double>(size)});
  return canvas.rgb();
}

// The two pictures every skin shares sit on a light chip of their own.
constexpr Colour kChip{0xE6EAF0};
constexpr Colour kChipInk{0x4A5563};

}  // namespace

void write_keyboard_pictures(const OutputDir& out) {
  constexpr int kFace = 40, kSymbol = 40;
  for (int n = 0; n < 4; ++n) {
    const KeySkin& skin = kKeySkins[n];
    const std::string d = std::to_string(n);
    out.write("skey0_" + d + ".bmp", encode_bmp24(key_face(skin, kFace, kFace, false)));
    out.write("skey1_" + d + ".bmp", encode_bmp24(key_face(skin, kFace, kFace, true)));
    out.write("kgkey" + d + ".bmp", encode_bmp24(key_face(skin, 96, kFace, false)));
    auto write_symbol = [&](const std::string& name, auto draw) {
      out.write(name, encode_bmp24(key_symbol(skin, kSymbol, draw)));
    };
    write_symbol("lumo" + d + ".bmp", [&](cairo_t* cr, Box b) { draw_logo(cr, b, skin.accent, skin.face); });
    write_symbol("xqfy" + d + ".bmp", [&](cairo_t* cr, Box b) { draw_chevron(cr, b, skin.ink, Direction::left); });
    write_symbol("xhfy" + d + ".bmp", [&](cairo_t* cr, Box b) { draw_chevron(cr, b, skin.ink, Direction::right); });
    write_symbol("shift" + d + "_0.bmp", [&](cairo_t* cr, Box b) { draw_shift(cr, b, skin.ink, false); });
    write_symbol("shift" + d + "_1.bmp", [&](cairo_t* cr, Box b) { draw_shift(cr, b, skin.accent, true); });
    write_symbol("xxjt" + d + ".bmp", [&](cairo_t* cr, Box b) { draw_chevron(cr, b, skin.ink, Direction::down); });
    write_symbol("xsjt" + d + ".bmp", [&](cairo_t* cr, Box b) { draw_chevron(cr, b, skin.ink, Direction::up); });
    write_symbol("ydtb" + d + ".bmp", [&](cairo_t* cr, Box b) { draw_move(cr, b, skin.ink); });
  }

  // "zhtb.bmp": 15 x 20 on the small keyboard, drawn at its own size.
  {
    Canvas canvas(15, 20);
    fill_rect(canvas.cr(), 0, 0, 15, 20, kChip);
    draw_enlarge(canvas.cr(), {0, 2, 15}, kChipInk);
    out.write("zhtb.bmp", encode_bmp24(canvas.rgb()));
  }
  // "zhtb1.bmp": 28 x 22 on the big keyboard, back to the small one.
  {
    Canvas canvas(28, 22);
    fill_rect(canvas.cr(), 0, 0, 28, 22, kChip);
    draw_keyboard(canvas.cr(), {3, -1, 22}, kChipInk, kChip, false);
    out.write("zhtb1.bmp", encode_bmp24(canvas.rgb()));
  }
}

}  // namespace pictures

// Status skins and the window frames.
#include <string>

#include "tools/pictures/canvas.h"
#include "tools/pictures/glyphs.h"
#include "tools/pictures/palette.h"
#include "tools/pictures/pictures.h"
#include "tools/pictures/reader_limits.h"
#include "tools/pictures/status_layout.h"

namespace pictures {

namespace {

// A bar 100 pixels wide. The long bars repeat columns 15 to 99 and put
// columns 0 to 14 at the left end; the compact bar keeps its left part and
// repeats a slice behind the mode name. So only the left end is shaped and
// everything right of column 15 is the same in every column.
RgbImage status_skin(const StatusTheme& theme, BarKind kind) {
  const int h = bar_height(kind);
  Canvas canvas(kSkinWidth, h);
  cairo_t* cr = canvas.cr();
  fill_rect(cr, 0, 0, kSkinWidth, h, theme.border);
  // The rounded left end, open to the right (the bar's right edge is cut).
  rounded_rect(cr, 0.5, 0.5, kSkinWidth + 20, h - 1, 4);
  set_colour(cr, theme.background);
  cairo_fill_preserve(cr);
  set_colour(cr, theme.border);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Accent on the left edge.
  cairo_save(cr);
  rounded_rect(cr, 0.5, 0.5, kSkinWidth + 20, h - 1, 4);
  cairo_clip(cr);
  fill_rect(cr, 0, 0, kind == BarKind::compact ? 2 : 3, h, theme.accent);
  cairo_restore(cr);
  if (kind == BarKind::two_rows) fill_rect(cr, 8, h / 2, kSkinWidth - 8, 1, theme.divider);
  return canvas.rgb();
}

// Flat white panel with a hairline border and an accent line at the top;
// square corners, so any of the frame painters' slicings rebuild it.
RgbImage window_frame(int w, int h) {
  Canvas canvas(w, h);
  cairo_t* cr = canvas.cr();
  fill_rect(cr, 0, 0, w, h, {0xC3CFDC});
  fill_rect(cr, 1, 1, w - 2, h - 2, {0xFFFFFF});
  fill_rect(cr, 1, 1, w - 2, 2, {0x4A82C4});
  return canvas.rgb();
}

// The soft-keyboard picture: a small keyboard on a light panel.
RgbImage softkey_picture() {
  const int w = 96, h = 72;
  Canvas canvas(w, h);
  cairo_t* cr = canvas.cr();
  fill_rect(cr, 0, 0, w, h, {0x2F3742});
  rounded_rect(cr, 2, 2, w - 4, h - 4, 5);
  set_colour(cr, {0xE4E8EE});
  cairo_fill(cr);
  const int rows = 4, cols = 10;
  const double kw = (w - 10) / static_cast<double>(cols), kh = (h - 10) / static_cast<double>(rows);
  for (int r = 0; r < rows; ++r) {
    const double indent = r == 1 ? kw / 3 : r == 2 ? 2 * kw / 3 : 0;
    const int count = r == 3 ? 1 : (r == 0 ? cols : cols - 1);
    for (int c = 0; c < count; ++c) {
      double x = 5 + indent + c * kw, kwidth = kw - 1.5;
      if (r == 3) {
        x = 5 + 2.5 * kw;
        kwidth = 5 * kw - 1.5;
      }
      rounded_rect(cr, x + 0.5, 5 + r * kh + 1.0, kwidth, kh - 1.5, 1.5);
      set_colour(cr, {0xA9B2BE});
      cairo_fill(cr);
      rounded_rect(cr, x + 0.5, 5 + r * kh + 0.5, kwidth, kh - 2, 1.5);
      set_colour(cr, {0xFFFFFF});
      cairo_fill(cr);
    }
  }
  return canvas.rgb();
}

}  // namespace

void write_skin_pictures(const OutputDir& out) {
  for (int s = 1; s <= 3; ++s)
    for (BarKind kind : {BarKind::two_rows, BarKind::one_row, BarKind::compact}) {
      const int t = static_cast<int>(kind);
      const std::string name = "lmbmp" + std::to_string(s) + "_" + std::to_string(t) + ".bmp";
      out.write(name, encode_bmp24(status_skin(kStatusThemes[s - 1], kind), pack_layout_trailer(bar_layout(kind))));
    }
  const std::string frame_trailer = pack_layout_trailer(frame_layout());
  out.write("lmbmpsx7.bmp", encode_bmp24(window_frame(60, 30), frame_trailer));
  out.write("lmbmpsx6.bmp", encode_bmp24(window_frame(60, 50), frame_trailer));
  out.write("lmbmpsx4.bmp", encode_bmp24(softkey_picture()));
}

}  // namespace pictures

// A cairo drawing surface and the file forms made from it (BMP pixels, PNG
// and JPEG bytes). Cairo image surfaces render the same bytes on every run,
// and nothing here draws text, so the pictures never depend on the fonts
// that happen to be installed.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "tools/pictures/bmp_format.h"

namespace pictures {

// 0xRRGGBB with an optional opacity.
struct Colour {
  std::uint32_t rgb = 0;
  double alpha = 1.0;
};

class Canvas {
 public:
  // A transparent surface; fill it before taking opaque forms.
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The pixels as opaque red-green-blue, top row first (alpha is dropped:
  // the windows draw only the colour bytes).
  RgbImage rgb() const;
  // PNG with an alpha channel (colour type 6) or without (type 2).
  std::string png(bool with_alpha) const;
  // Baseline JPEG of the opaque pixels.
  std::string jpeg(int quality) const;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Drawing helpers on a cairo context.
void set_colour(cairo_t* cr, Colour c);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
void fill_rect(cairo_t* cr, double x, double y, double w, double h, Colour c);
// Blends two colours: t = 0 gives a, 1 gives b.
Colour mix(Colour a, Colour b, double t);

}  // namespace pictures

// Reading windows back for the x11 tests: pixels, colours and screenshots.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <memory>
#include <string>

struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using Image = std::unique_ptr<XImage, ImageDeleter>;

struct Rgb {
  int r, g, b;
};

Rgb pixel_at(XImage* image, int x, int y);
// Colours of the settings records are 0x00BBGGRR.
Rgb from_bgr(std::uint64_t colour);
bool near(const Rgb& a, const Rgb& b, int tolerance = 8);
// Pixels of the area close to the ink colour: anti-aliased glyphs have a
// core drawn in the colour itself.
int ink_pixels(XImage* image, int x0, int y0, int x1, int y1, const Rgb& ink, int tolerance = 24);
// Saves the image as a PNG for people to look at.
bool save_png(XImage* image, const std::string& path);

// The contents of a window, or null when it is not shown.
Image grab_window(Display* display, Window window);

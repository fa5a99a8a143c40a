/*
 * Turns X images into colours, counts and PNG files that a test can check. An image from
 * grab_window() is read pixel by pixel through pixel_at(), and near() decides whether a colour is
 * close enough to count. The shifts expect red in bits 16 to 23, green in 8 to 15 and blue in the
 * low byte.
 */
#include "support/x11_pixels.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

Rgb pixel_at(XImage* image, int x, int y) {
  const unsigned long p = XGetPixel(image, x, y);
  return Rgb{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

// The low byte is red, the reverse of pixel_at(): 0x6C3200 gives r 0x00, g 0x32, b 0x6C.
Rgb from_bgr(std::uint64_t colour) {
  return Rgb{static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
             static_cast<int>((colour >> 16) & 0xFF)};
}

bool near(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// x1 and y1 are exclusive. The area is clipped to the image first, so a caller may pass one that
// hangs over an edge.
int ink_pixels(XImage* image, int x0, int y0, int x1, int y1, const Rgb& ink, int tolerance) {
  int count = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, image->height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, image->width); ++x)
      if (near(pixel_at(image, x, y), ink, tolerance)) ++count;
  return count;
}

bool save_png(XImage* image, const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image->width, image->height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image->height; ++y) {
    // Rows are placed by cairo's stride, which may be wider than the pixels need.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < image->width; ++x) row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
  }
  cairo_surface_mark_dirty(surface);
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

Image grab_window(Display* display, Window window) {
  XWindowAttributes a{};
  // XGetImage raises an X error for a window that is not viewable, and Xlib's default handler ends
  // the process, so the state is checked first.
  if (!display || !window || !XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable)
    return nullptr;
  return Image(XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                         AllPlanes, ZPixmap));
}

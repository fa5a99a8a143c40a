/*
 * Owns a cairo surface with premultiplied alpha and turns what was drawn on it into plain RGB, PNG
 * or JPEG bytes. Each export flushes pending drawing before the pixels are read; JPEG gets its
 * pixels through rgb(), which undoes the premultiplication. The free functions work on a cairo
 * context handed to them, and the shape helpers add to whatever path it already holds.
 */
#include "tools/pictures/canvas.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace pictures {

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cr_ = cairo_create(surface_);
  // A context made on a failed surface carries that error, so one check covers both. The
  // destructor does not run when a constructor throws, hence the release by hand.
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
    throw std::runtime_error("cannot create a drawing surface");
  }
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

namespace {

// Un-premultiplied channel of a premultiplied ARGB32 value.
std::uint8_t channel(std::uint32_t pixel, int shift, std::uint32_t alpha) {
  const std::uint32_t v = (pixel >> shift) & 0xFF;
  // A fully transparent pixel holds no colour, and its alpha would be a zero divisor below.
  if (alpha == 0) return 0;
  if (alpha == 255) return static_cast<std::uint8_t>(v);
  // Rounds to nearest: value 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap holds back a
  // value greater than its alpha.
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (v * 255 + alpha / 2) / alpha));
}

}  // namespace

RgbImage Canvas::rgb() const {
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  RgbImage out;
  out.width = width_;
  out.height = height_;
  out.rgb.reserve(static_cast<std::size_t>(width_) * height_ * 3);
  for (int y = 0; y < height_; ++y) {
    // Rows lie `stride` bytes apart, as cairo chooses. Reading whole 32-bit values makes the
    // shifts right on either byte order.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t a = row[x] >> 24;
      out.rgb.push_back(channel(row[x], 16, a));
      out.rgb.push_back(channel(row[x], 8, a));
      out.rgb.push_back(channel(row[x], 0, a));
    }
  }
  return out;
}

namespace {

// Cairo hands over the PNG in pieces, so each is appended to the string behind `closure`.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string Canvas::png(bool with_alpha) const {
  std::string out;
  cairo_surface_flush(surface_);
  cairo_status_t status;
  if (with_alpha) {
    status = cairo_surface_write_to_png_stream(surface_, append_bytes, &out);
  } else {
    // An RGB24 copy makes cairo write colour type 2 (no alpha channel).
    cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    cairo_t* cr = cairo_create(opaque);
    cairo_set_source_surface(cr, surface_, 0, 0);
    // Copies the premultiplied values and drops alpha: half-transparent red comes out near 128
    // here, but near 255 from rgb().
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    status = cairo_surface_write_to_png_stream(opaque, append_bytes, &out);
    cairo_surface_destroy(opaque);
  }
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot encode a PNG picture");
  return out;
}

std::string Canvas::jpeg(int quality) const {
  RgbImage image = rgb();
  // The pixbuf borrows the pixels without copying them, so `image` must live until the unref. Its
  // rows are packed, hence a stride of three bytes per pixel.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(image.rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, width_, height_,
                                               width_ * 3, nullptr, nullptr);
  if (!pixbuf) throw std::runtime_error("cannot wrap the pixels for JPEG encoding");
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  const std::string q = std::to_string(quality);
  const gboolean ok = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", &error, "quality", q.c_str(),
                                                static_cast<char*>(nullptr));
  g_object_unref(pixbuf);
  if (!ok) {
    const std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw std::runtime_error("cannot encode a JPEG picture: " + message);
  }
  // JPEG data may contain zero bytes, so the length is passed along; the buffer is glib's to free.
  std::string out(buffer, size);
  g_free(buffer);
  return out;
}

void set_colour(cairo_t* cr, Colour c) {
  cairo_set_source_rgba(cr, ((c.rgb >> 16) & 0xFF) / 255.0, ((c.rgb >> 8) & 0xFF) / 255.0, (c.rgb & 0xFF) / 255.0,
                        c.alpha);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Keeps opposite corners from overlapping: a 10 by 40 box asked for radius 8 gets 5.
  r = std::min({r, w / 2, h / 2});
  // Without a new sub-path, cairo would draw a line from the current point to the first arc.
  cairo_new_sub_path(cr);
  // The arcs run clockwise from the top right corner, and cairo joins each to the next with a
  // straight edge.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Fills any path already pending along with the rectangle, and leaves `c` as the context's source.
void fill_rect(cairo_t* cr, double x, double y, double w, double h, Colour c) {
  cairo_rectangle(cr, x, y, w, h);
  set_colour(cr, c);
  cairo_fill(cr);
}

// Gives `a` at t = 0 and `b` at t = 1; channels 0 and 255 at 0.5 round to 128. Keep t within that
// range, or a channel can spill into its neighbour's bits.
Colour mix(Colour a, Colour b, double t) {
  auto part = [&](int shift) {
    const double va = (a.rgb >> shift) & 0xFF, vb = (b.rgb >> shift) & 0xFF;
    return static_cast<std::uint32_t>(std::lround(va + (vb - va) * t)) << shift;
  };
  return {part(16) | part(8) | part(0), a.alpha + (b.alpha - a.alpha) * t};
}

}  // namespace pictures

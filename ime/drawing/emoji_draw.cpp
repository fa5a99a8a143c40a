#include "ime/drawing/emoji_draw.h"

#include <cairo-xlib.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/common.h"
#include "ime/engine/shared_state.h"  // waylandbz
#include "ime/drawing/images.h"
#include "ime/display/screen_geometry.h"       // bqfhztbz
#include "ime/drawing/text_draw.h"
#include "ime/display/x_display.h"

namespace {

constexpr int kEmojiSurfaceSide = 900;
constexpr int kLayoutRaise = 20;           // the layout's top lies this far above the baseline
constexpr double kWhiteSourceChannel = 130.0;  // cairo clamps it to 1.0
constexpr int kDarkSoftKeyboardSkin = 2;
constexpr int kColourEmojiFontInstalled = 2;

// Read buffer of the picture files; drawing runs on the main thread only, so
// one per thread costs one buffer, and no other user of the data block's
// work area is overwritten by a picture.
thread_local std::array<char, kEmojiPictureMaxBytes> picture_buffer;

struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
struct FontDescriptionDeleter {
  void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDeleter {
  void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

// The emoji's text, whole characters only and never more than one emoji's
// worth, so a text without its terminator is not read past.
std::array<char, kEmojiTextMax + 1> emoji_text(const char* text) {
  std::array<char, kEmojiTextMax + 1> out{};
  if (text) bounded_copy(out.data(), out.size(), std::string_view(text, strnlen(text, kEmojiTextMax)));
  return out;
}

// White on the colour-emoji font (its glyphs carry their own colours) and on
// the dark soft-keyboard skin; otherwise the context's black stays.
bool white_source() {
  return bqfhztbz == kColourEmojiFontInstalled || szsj1.softkey_skin == kDarkSoftKeyboardSkin;
}

// A layout of the emoji in the emoji font, or null (logged).
LayoutPtr emoji_layout(cairo_t* cairo, const char* utf8) {
  LayoutPtr layout(pango_cairo_create_layout(cairo));
  if (!layout) {
    g_warning("Failed to create Pango layout");
    return nullptr;
  }
  pango_layout_set_text(layout.get(), utf8, -1);
  FontDescriptionPtr description(pango_font_description_from_string(kEmojiFontDescription));
  if (!description) description.reset(pango_font_description_from_string(kEmojiFallbackDescription));
  if (!description) {
    g_warning("Failed to create font description");
    return nullptr;
  }
  pango_layout_set_font_description(layout.get(), description.get());
  return layout;
}

void warn_unrenderable(PangoLayout* layout) {
  if (pango_layout_get_unknown_glyphs_count(layout) > 0) g_warning("Some glyphs could not be rendered");
}

// Programs started from here on (the data manager) follow the session's
// Wayland backend. Set only when it differs, so the environment is not
// rewritten on every emoji.
void prefer_wayland_backends() {
  for (const char* name : {"GDK_BACKEND", "CLUTTER_BACKEND"}) {
    const char* value = std::getenv(name);
    if (!value || std::strcmp(value, "wayland") != 0) ::setenv(name, "wayland", 1);
  }
}

}  // namespace

std::string emoji_picture_path(std::uint32_t code) {
  char name[32];
  std::snprintf(name, sizeof name, "tp/u%x.zvd", static_cast<unsigned>(code));
  return data_path(name);
}

void render_text_wayland(cairo_t* cairo, const char* utf8, int x, int y) {
  if (!cairo) return;
  prefer_wayland_backends();
  const auto text = emoji_text(utf8);
  LayoutPtr layout = emoji_layout(cairo, text.data());
  if (!layout) return;
  if (white_source()) cairo_set_source_rgba(cairo, kWhiteSourceChannel, kWhiteSourceChannel, kWhiteSourceChannel, 1.0);
  cairo_move_to(cairo, x, y - kLayoutRaise);
  warn_unrenderable(layout.get());
  pango_cairo_update_layout(cairo, layout.get());
  pango_cairo_show_layout(cairo, layout.get());
}

void render_emoji(cairo_t* cairo, const char* utf8, int x, int y) {
  if (!cairo) return;
  cairo_move_to(cairo, x, y - kLayoutRaise);
  const auto text = emoji_text(utf8);
  LayoutPtr layout = emoji_layout(cairo, text.data());
  if (!layout) return;
  // A nearly transparent white: colour glyphs keep their own colours, while
  // a font without them leaves hardly a trace instead of a black box.
  if (white_source()) cairo_set_source_rgba(cairo, kWhiteSourceChannel, kWhiteSourceChannel, kWhiteSourceChannel, 0.01);
  warn_unrenderable(layout.get());
  pango_cairo_show_layout(cairo, layout.get());
}

void TextOutbqfh0(Window window, int x, int y, const char* text, std::uint32_t code, char* block) {
  if (code < 32) return;
  std::size_t bytes = 0;
  {
    LmFile file = lmopen0(emoji_picture_path(code), 1);
    if (file.ok()) bytes = lmread(file, picture_buffer.data(), picture_buffer.size());
  }
  if (bytes >= kEmojiPictureMinBytes) {
    const char* picture = picture_buffer.data();
    // The header is the file's word: it is drawn only when the pixels it
    // announces lie within the bytes actually read.
    if (image_extent(picture, bytes) > 0) {
      const int height = image_height(picture);
      GC gc = imageGC ? imageGC : HZServer_normalGC;  // start-up makes them one context
      draw_image_region(window, gc, x, y - height, picture, bytes, 0, 0, image_width(picture), height);
      return;
    }
    char line[96];
    std::snprintf(line, sizeof line, "emoji picture u%x.zvd: header does not match its %zu bytes",
                  static_cast<unsigned>(code), bytes);
    log_error(line);
  }
  const auto fallback = emoji_text(text);
  TextOut11(window, x, y, fallback.data(), static_cast<int>(std::strlen(fallback.data())), block, 0);
}

void TextOutbqfh(Window window, int x, int y, const char* text, std::uint32_t code, char* block) {
  if (bqfhztbz == 1 && file_exist(emoji_picture_path(code))) {
    TextOutbqfh0(window, x, y, text, code, block);
    return;
  }
  if (!display || window == 0) return;
  const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_xlib_surface_create(
      display, window, DefaultVisual(display, screen_num), kEmojiSurfaceSide, kEmojiSurfaceSide));
  const std::unique_ptr<cairo_t, CairoDeleter> cairo(cairo_create(surface.get()));
  if (waylandbz == 1) {
    render_text_wayland(cairo.get(), text, x, y);
  } else {
    render_emoji(cairo.get(), text, x, y);
  }
  cairo_surface_flush(surface.get());
}

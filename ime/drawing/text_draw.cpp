#include "ime/drawing/text_draw.h"

#include <X11/Xft/Xft.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

#include "common/common.h"
#include "ime/engine/system_keys.h"  // big5bz
#include "ime/display/text_extents_cache.h"
#include "ime/drawing/gb_code_points.h"
#include "ime/display/x_display.h"

namespace {

// The work copy of a GB text: its first kTextMaxBytes bytes, cut on a
// character boundary, plus room for the traditional conversion, which may
// complete a character that starts inside them.
using GbCopy = std::array<char, kTextMaxBytes + 16>;
using Utf8Text = std::array<char, kTextUtf8Size>;

constexpr Drawable kFreeSlot = static_cast<Drawable>(-1);

struct XftDrawSlot {
  Drawable window = kFreeSlot;
  XftDraw* draw = nullptr;
};

// One XftDraw per window, so painting does not create one per string.
// Guarded by font_mutex() like every other use of the display's fonts.
std::array<XftDrawSlot, kXftDrawSlots> window_xftdraw;

struct XftDrawDeleter {
  void operator()(XftDraw* draw) const { XftDrawDestroy(draw); }
};

std::size_t bounded_length(const char* text, int length, std::size_t max) {
  if (!text || length <= 0) return 0;
  return strnlen(text, std::min(static_cast<std::size_t>(length), max));
}

bool is_continuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// The longest prefix of whole characters. The caller's length may end
// inside a character (a two-byte GB character, or a UTF-8 text's last
// character); half a character would be drawn as a wrong one.
std::size_t whole_characters(std::string_view text) {
  const std::size_t utf8_part = isutf8(text.data(), text.size());
  if (utf8_part == text.size()) return text.size();
  const std::string_view rest = text.substr(utf8_part);
  const bool utf8_before =
      std::any_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(utf8_part),
                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  const auto lead = static_cast<unsigned char>(rest[0]);
  if (utf8_before && rest.size() < 3 && lead >= 0xE0 && lead <= 0xEF &&
      std::all_of(rest.begin() + 1, rest.end(), [](char c) { return is_continuation(static_cast<unsigned char>(c)); }))
    return utf8_part;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = gb_char_len(text, i);
    if (n == 0) break;
    // A lead byte with nothing after it is the first half of a character.
    if (n == 1 && i + 1 == text.size() && static_cast<unsigned char>(text[i]) >= 0x81) break;
    i += n;
  }
  return i;
}

// Copies the text's first kTextMaxBytes bytes (never splitting a character)
// and tells whether they hold a reference.
bool copy_gb_text(const char* gb_text, int length, GbCopy& copy) {
  const std::size_t n = bounded_length(gb_text, length, kTextMaxBytes);
  const std::string_view text(gb_text ? gb_text : "", n);
  bounded_copy(copy.data(), kTextMaxBytes + 1, text.substr(0, whole_characters(text)));
  return std::strstr(copy.data(), "&#") != nullptr;
}

void to_traditional(GbCopy& copy, char* block) {
  if (big5bz <= 0 || !block) return;
  const char* region = block + lmmem0.jianfan_off;
  lmrbig55(copy.data(), copy.size(), reinterpret_cast<const unsigned char*>(region + kJianfanCodeTableOffset),
           region + kJianfanRulesOffset);
}

// The UTF-8 form of a GB text with references; true when a reference named
// a symbol that the symbol font draws.
bool references_to_utf8(const char* gb_text, int length, Utf8Text& utf8) {
  GbCopy copy{};
  copy_gb_text(gb_text, length, copy);
  return ugbtoutf8(copy.data(), utf8.data(), std::strlen(copy.data()), utf8.size()) == 1;
}

// Draws with the lock held; `font` null means the current font.
void draw_locked(XftDraw* draw, XftFont* font, int x, int y, const char* utf8, int length) {
  if (!font) font = xftfont;
  const std::size_t n = bounded_length(utf8, length, kTextUtf8Size);
  if (!draw || !font || n == 0) return;
  const std::size_t cut = cut_on_char_boundary(std::string_view(utf8, n), n);
  if (cut == 0) return;
  XftDrawStringUtf8(draw, &color_fg, font, x, y, reinterpret_cast<const FcChar8*>(utf8), static_cast<int>(cut));
}

// The cached XftDraw of a window: the slot holding it, else the first free
// slot, claimed for it. Null when the slot's XftDraw could not be made (the
// window then never draws through the cache) or every slot holds another
// window (`spare` then gets a draw for this call only).
XftDraw* window_draw_locked(Window window, std::unique_ptr<XftDraw, XftDrawDeleter>& spare) {
  if (!display || window == 0) return nullptr;
  for (int j = 0; j < kXftDrawSlots; ++j) {
    XftDrawSlot& slot = window_xftdraw[j];
    if (slot.window == window) return slot.draw;
    if (slot.window != kFreeSlot) continue;
    slot.window = window;
    slot.draw = XftDrawCreate(display, window, DefaultVisual(display, screen_num),
                              DefaultColormap(display, screen_num));
    if (!slot.draw) {
      char line[64];
      std::snprintf(line, sizeof line, "window_xftdraw[j].draw=%d", 1);
      wlmdbg(line);
    }
    return slot.draw;
  }
  // The process paints on fewer windows than there are slots; a stray
  // drawable still gets its text, through a draw of its own.
  spare.reset(XftDrawCreate(display, window, DefaultVisual(display, screen_num),
                            DefaultColormap(display, screen_num)));
  return spare.get();
}

void draw_on_window(Window window, XftFont* font, int x, int y, const char* utf8, int length) {
  std::lock_guard<std::mutex> lock(font_mutex());
  std::unique_ptr<XftDraw, XftDrawDeleter> spare;
  draw_locked(window_draw_locked(window, spare), font, x, y, utf8, length);
}

// The UTF-8 form of a GB text without references, traditional when that
// output is on.
void plain_gb_to_utf8(const GbCopy& source, char* block, Utf8Text& utf8) {
  GbCopy copy = source;
  to_traditional(copy, block);
  lmgbtoutf8(copy.data(), utf8.data(), utf8.size());
}

XGlyphInfo single_glyph_box(XftFont* font, char16_t character) {
  FT_UInt glyph = XftCharIndex(display, font, character);
  XGlyphInfo box{};
  XftGlyphExtents(display, font, &glyph, 1, &box);
  return box;
}

// The text's box from its characters' remembered boxes, combined as Xft
// combines a text's glyphs. False when the text
// must be measured as a whole: it holds something the GB table does not
// cover, it would be taken as UTF-8, or a character's box is all zero.
bool measure_by_characters(std::string_view text, SIZE* size) {
  std::array<char16_t, kTextMaxBytes> characters;
  std::size_t count = 0;
  if (!gb_code_points(text, characters.data(), characters.size(), &count)) return false;
  // Text that reads as UTF-8 is converted as UTF-8; only plain ASCII reads
  // the same both ways.
  if (count != text.size() && isutf8(text.data(), text.size()) == text.size()) return false;
  std::lock_guard<std::mutex> lock(font_mutex());
  if (!display || !xftfont) return true;
  TextExtents box;
  if (!text_extents_of_characters(xftfont, characters.data(), count, single_glyph_box, &box)) return false;
  size->cx = box.width;
  size->cy = box.height;
  return true;
}

// The whole text converted to UTF-8 and measured by Xft in one call.
void measure_whole_text(const GbCopy& copy, std::size_t length, bool references, SIZE* size) {
  Utf8Text utf8{};
  if (references) {
    ugbtoutf8(copy.data(), utf8.data(), length, utf8.size());
  } else {
    lmgbtoutf8(copy.data(), utf8.data(), utf8.size());
  }
  const int n = static_cast<int>(std::strlen(utf8.data()));
  std::lock_guard<std::mutex> lock(font_mutex());
  if (!display || !xftfont || n == 0) return;
  XGlyphInfo extents{};
  XftTextExtentsUtf8(display, xftfont, reinterpret_cast<const FcChar8*>(utf8.data()), n, &extents);
  // The ink box, not the advance: trailing blanks add nothing.
  size->cx = extents.width;
  size->cy = extents.height;
}

}  // namespace

void setfontcolor(int colour, int /*flag*/) {
  std::lock_guard<std::mutex> lock(font_mutex());
  if (!display) return;
  const auto channel = [colour](int shift) {
    return static_cast<unsigned short>(((static_cast<unsigned>(colour) >> shift) & 0xFF) * 257);
  };
  XRenderColor value{channel(0), channel(8), channel(16), 0xFFFF};
  XftColorAllocValue(display, DefaultVisual(display, screen_num), DefaultColormap(display, screen_num), &value,
                     &color_fg);
}

void SetTextColor(int colour) { setfontcolor(colour, 0); }

void GetTextExtentExPointA(const char* gb_text, int length, SIZE* size) {
  if (!size) return;
  size->cx = 0;
  size->cy = 0;
  GbCopy copy{};
  const bool references = copy_gb_text(gb_text, length, copy);
  const std::string_view text(copy.data(), std::strlen(copy.data()));
  if (text.empty()) return;
  if (!references && measure_by_characters(text, size)) return;
  measure_whole_text(copy, text.size(), references, size);
}

void MyXftDraw_b(XftDraw* draw, int x, int y, const char* utf8, int length, int /*flag*/) {
  std::lock_guard<std::mutex> lock(font_mutex());
  draw_locked(draw, nullptr, x, y, utf8, length);
}

void MyXftDraw(Window window, int x, int y, const char* utf8, int length, int /*flag*/) {
  draw_on_window(window, nullptr, x, y, utf8, length);
}

void TextOut2_b(XftDraw* draw, int x, int y, const char* gb_text, int length, char* /*block*/) {
  Utf8Text utf8{};
  references_to_utf8(gb_text, length, utf8);
  MyXftDraw_b(draw, x, y, utf8.data(), static_cast<int>(std::strlen(utf8.data())));
}

void TextOut1_b(XftDraw* draw, int x, int y, const char* gb_text, int length, char* block) {
  GbCopy copy{};
  if (copy_gb_text(gb_text, length, copy)) {
    TextOut2_b(draw, x, y, gb_text, length, block);
    return;
  }
  Utf8Text utf8{};
  plain_gb_to_utf8(copy, block, utf8);
  MyXftDraw_b(draw, x, y, utf8.data(), static_cast<int>(std::strlen(utf8.data())));
}

void TextOutW_b(XftDraw* draw, int x, int y, const std::uint16_t* text16, int /*length*/, char* /*block*/) {
  if (!text16) return;
  Utf8Text utf8{};
  unicode_to_utf8(text16, utf8.data(), kTextUtf16Utf8Max + 1);
  MyXftDraw_b(draw, x, y, utf8.data(), static_cast<int>(std::strlen(utf8.data())));
}

void TextOut2(Window window, int x, int y, const char* gb_text, int length, char* /*block*/) {
  Utf8Text utf8{};
  const bool symbol = references_to_utf8(gb_text, length, utf8);
  // The symbol font is chosen for this one call only; the current font is
  // never switched, so no other thread can see the symbol font as current.
  draw_on_window(window, symbol ? smbolfont : nullptr, x, y, utf8.data(), static_cast<int>(std::strlen(utf8.data())));
}

void TextOut11(Window window, int x, int y, const char* gb_text, int length, char* block, int /*flag*/) {
  GbCopy copy{};
  if (copy_gb_text(gb_text, length, copy)) {
    TextOut2(window, x, y, gb_text, length, block);
    return;
  }
  Utf8Text utf8{};
  plain_gb_to_utf8(copy, block, utf8);
  MyXftDraw(window, x, y, utf8.data(), static_cast<int>(std::strlen(utf8.data())));
}

void empty_xftdraw_cache() {
  std::lock_guard<std::mutex> lock(font_mutex());
  for (XftDrawSlot& slot : window_xftdraw) {
    if (slot.draw) XftDrawDestroy(slot.draw);
    slot = XftDrawSlot{};
  }
}

int xftdraw_cache_used() {
  std::lock_guard<std::mutex> lock(font_mutex());
  return static_cast<int>(std::count_if(window_xftdraw.begin(), window_xftdraw.end(),
                                        [](const XftDrawSlot& slot) { return slot.window != kFreeSlot; }));
}

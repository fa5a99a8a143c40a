/*
 * Draws the faces of the soft keyboard's keys and what stands on them: pictures, letters with
 * their double-Pinyin hints, arrows, symbols, emoji and short texts. showkey and showtskey scale a
 * picture out of the skin region of the caller's data block and put the text or a second picture
 * over it, while the showkeytext functions draw content only and leave the face beneath alone.
 * Picture and hint pointers point into that block, so they are good only as long as it is. The
 * settings in szsj1 choose skin, colours and form, and the current text colour and font carry over
 * from one call to the next.
 */
#include "ime/softkey/softkey_faces.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/common.h"
#include "ime/drawing/emoji_draw.h"
#include "ime/drawing/images.h"
#include "ime/drawing/text_draw.h"
#include "ime/display/x_display.h"
#include "ime/softkey/softkey_labels.h"
#include "ime/softkey/softkey_layout.h"
#include "ime/engine/softkey_pages.h"
#include "ime/windows/skins.h"

namespace {

// Of the skins 0 to 3 this is the one with colour sets of its own; the others share
// kNormalColours.
constexpr int kDarkSkin = 2;

constexpr SkinColours kNormalColours{0xF35200, 0x666666, 0x222222, 0x880000, 0xA07070,
                                     0x000000, 0x0000F0, 0xF00000, 0x333333};
constexpr SkinColours kDarkSmallColours{0xF35200, 0x666666, 0xEEEEEE, 0xFFFFFF, 0xFF9999,
                                        0xFFFFFF, 0x5555FF, 0xFF9999, 0x333333};
// Differs from the small keyboard's dark set in the first value alone, so a change to another dark
// colour usually belongs in both.
constexpr SkinColours kDarkBigColours{0xFF8022, 0x666666, 0xEEEEEE, 0xFFFFFF, 0xFF9999,
                                      0xFFFFFF, 0x5555FF, 0xFF9999, 0x333333};

// Offsets of big-key pictures beyond this are not pictures of the table.
constexpr std::int32_t kBigKeyPictureOffsetMax = 0x5D000;

// The letter hint table in the soft-keyboard region: 27 records of 14
// bytes (upper-case letter; lower-case letter and a blank, or a two-letter
// initial; first final at 3..7, second from 8).
constexpr std::size_t kHintRecordsAt = 1400;
constexpr std::size_t kHintRecordSize = 14;
constexpr int kHintRecords = 27;
// Hint numbers count from 1 and the table ends at 27, so 28 to 30 can stand for the marks without
// hiding a record.
constexpr int kHintComma = 28;  // hint records 28..30: "，" "。" "、"

// The short-text view.
constexpr std::size_t kShortTextViewMax = 2000;
constexpr int kShortTextX = 15;
constexpr int kShortTextFirstLine = 20;
constexpr int kShortTextLineStep = 20;
constexpr int kBigKeyboardTextDrop = 8;
// A line holds 2 (width - 10) / 15 bytes: characters up to 15 pixels wide.
constexpr int kShortTextCharacterWidth = 15;
constexpr char kGbIdeographicSpace[] = "\xA1\xA1";

// The scaled copy of a face: drawing runs on the main thread only, so one
// buffer serves every key and the engines' work area is never touched.
std::vector<char>& scale_buffer() {
  static std::vector<char> buffer(kImageHeaderBytes + kMaxScaledPixelBytes);
  return buffer;
}

// Made on first use, once the display is open, and tried again while it is still null. An X GC
// fits only drawables with the root and depth it was made for, here those of the default root
// window.
GC fill_gc() {
  static GC gc = nullptr;
  if (!gc && display) gc = XCreateGC(display, DefaultRootWindow(display), 0, nullptr);
  return gc;
}

// An offset of 0 counts as no skin and gives null, which the picture functions pass on and
// draw_scaled ignores.
char* skin_region(char* data) {
  if (!data || lmmem0.skin_off == 0) return nullptr;
  return data + lmmem0.skin_off;
}

int width_of(const RECT& r) { return r.right - r.left; }
int height_of(const RECT& r) { return r.bottom - r.top; }

SIZE measure(const std::string& text) {
  SIZE size{0, 0};
  if (!text.empty()) GetTextExtentExPointA(text.data(), static_cast<int>(text.size()), &size);
  return size;
}

// The index counts from 0, and the whole record must lie inside the region: the last one, 26,
// starts at 1400 + 14 * 26 = 1764, so the region needs at least 1778 bytes. Otherwise the result
// is null.
const char* hint_record(char* data, int index) {
  if (!data || index < 0 || index >= kHintRecords) return nullptr;
  const std::size_t at = kHintRecordsAt + kHintRecordSize * static_cast<std::size_t>(index);
  if (lmmem0.softkey_off == 0 || at + kHintRecordSize > lmmem0.softkey_len) return nullptr;
  return data + lmmem0.softkey_off + at;
}

// The colour stays set afterwards. draw_label sets none and so draws in whatever colour was set
// last.
void draw_coloured(XftDraw* draw, int colour, int x, int y, const std::string& text, char* data) {
  SetTextColor(colour);
  draw_key_text(draw, x, y, text, data);
}

// A label centred in its slot. Leading blanks (ASCII or the ideographic
// space) only pad it: they are not measured, so they are not drawn either.
void draw_label(XftDraw* draw, const RECT& r, const std::string& label, char* data) {
  std::size_t from = 0;
  while (from < label.size()) {
    if (label[from] == ' ') {
      ++from;
    } else if (label.compare(from, 2, kGbIdeographicSpace) == 0) {
      from += 2;
    } else {
      break;
    }
  }
  const std::string text = label.substr(from);
  const SIZE size = measure(text);
  // A label wider than its slot starts at the left edge instead of sticking out on both sides. The
  // y passed on is the lower edge of the centred text: a slot 30 high with text 12 high gives top
  // + 9 + 12 = top + 21.
  const int x = r.left + std::max((width_of(r) - size.cx) / 2, 0);
  const int y = r.top + (height_of(r) - size.cy) / 2 + size.cy;
  draw_key_text(draw, x, y, text, data);
}

// One arrow for each half of the key: with a height of 40 they stand at top + 17 and top + 37. The
// literals are UTF-8 and must become GB first, because draw_key_text takes GB text.
void draw_arrows(XftDraw* draw, const RECT& r, const char* first, const char* second, char* data) {
  const int x = r.left + (width_of(r) - 12) / 2 - 2;
  const std::string a = utf8_to_gb(first);
  const std::string b = utf8_to_gb(second);
  draw_coloured(draw, skin_colours(big_form()).letter, x, r.top + 17, a, data);
  draw_coloured(draw, skin_colours(big_form()).letter, x, r.top + height_of(r) / 2 + 17, b, data);
}

// A letter key: its letter, a two-letter initial beside it and the finals
// below, as the double-Pinyin scheme assigns them; or "，" "。" "、".
void draw_hint(XftDraw* draw, const RECT& r, int b, char* data) {
  const SkinColours& colours = skin_colours(big_form());
  const int w = width_of(r);
  const int h = height_of(r);
  // Turns the key's number into a hint number counted from 1. Each decrement closes a gap in the
  // numbering, the first being the arrow key kTextUpDown. The second test looks at the value
  // already lowered, so the order matters: a 22 at that point becomes 21.
  int v = b - 5;
  if (b > kTextUpDown) --v;
  if (v >= 22) --v;
  if (v >= kHintComma && v <= kHintComma + 2) {
    static const char* const kMarks[] = {"，", "。", "、"};
    const int x = r.left + (w - 12) / 2 - 2 + (v > kHintComma ? 8 : 0);
    draw_coloured(draw, colours.letter, x, r.top + (h - 12) / 2 + 17, utf8_to_gb(kMarks[v - kHintComma]), data);
    return;
  }
  // Numbers outside the table, such as -1 for b = 4, end here with nothing drawn but the face.
  const char* record = hint_record(data, v - 1);
  if (!record) return;
  // Centres the letter in the upper left quarter of the key: for a key of 40 by 40 that is left +
  // 7 and top + 16.
  const int x = r.left + (w / 2 - 6) / 2;
  const int y = r.top + (h / 2 - 12) / 2 + 12;
  draw_coloured(draw, colours.letter, x, y, std::string(1, record[0]), data);
  if (record[2] == 'h') draw_coloured(draw, colours.initial, x + w / 2 - 6, y, std::string(record + 1, 2), data);
  // A final may fill its field without a closing zero byte, so the length is capped at the field:
  // 5 bytes for the first, 6 for the second.
  const std::string first(record + 3, strnlen(record + 3, 5));
  const std::string second(record + 8, strnlen(record + 8, kHintRecordSize - 8));
  const int m = h / 2;
  const int k = (m - 12) / 2;
  // Two finals start higher so that both fit. With h = 40, m is 20 and k is 4: two finals stand at
  // top + 27 and top + 37, a single one at top + 32.
  int line = (!first.empty() && !second.empty()) ? r.top + m - (m - k) / 3 + 12 : r.top + m + 12;
  const int shift = big_form() ? 3 * szsj1.big_keyboard_size : 0;
  for (const std::string& final_part : {first, second}) {
    if (final_part.empty()) continue;
    // Centres the final around left + 14, counting 6 pixels a letter: three letters start at left
    // + 5, two at left + 8. The big keyboard moves it right by 3 pixels for each size step.
    const int fx = r.left + 14 - 3 * static_cast<int>(final_part.size()) + shift;
    draw_coloured(draw, colours.finals, fx, line, final_part, data);
    line += h / 4;
  }
}

// Places the character at the same point of the upper left quarter as draw_hint places its letter.
// A position without a character draws nothing.
void draw_corner(XftDraw* draw, const RECT& r, int position, char* data) {
  const char c = softkey_key_character(data, position);
  if (c == 0) return;
  const int x = r.left + (width_of(r) / 2 - 6) / 2;
  const int y = r.top + (height_of(r) / 2 - 12) / 2 + 12;
  draw_coloured(draw, skin_colours(big_form()).corner, x, y, std::string(1, c), data);
}

}  // namespace

// A size out of range is replaced for drawing only; the stored setting stays as it is.
int big_keyboard_font() {
  const int px = szsj1.big_keyboard_font_px;
  return (px < kBigFontMin || px > kBigFontMax) ? kBigFontDefault : px;
}

// A stored number above 3 draws as skin 0, and the setting is not changed.
int softkey_skin_in_use() { return szsj1.softkey_skin <= 3 ? szsj1.softkey_skin : 0; }

bool dark_softkey_skin() { return softkey_skin_in_use() == kDarkSkin; }

const SkinColours& skin_colours(bool big_keyboard) {
  if (!dark_softkey_skin()) return kNormalColours;
  return big_keyboard ? kDarkBigColours : kDarkSmallColours;
}

void fill_area(Drawable drawable, std::uint32_t pixel, int x, int y, int width, int height) {
  GC gc = fill_gc();
  // Width and height must be positive before the casts below: as unsigned, -1 would become a huge
  // size.
  if (!display || !drawable || !gc || width <= 0 || height <= 0) return;
  XSetForeground(display, gc, pixel);
  XFillRectangle(display, drawable, gc, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void fill_slot(Drawable drawable, std::uint32_t pixel, const RECT& rect) {
  fill_area(drawable, pixel, rect.left, rect.top, width_of(rect), height_of(rect));
}

// The table holds 32-bit entries: entry 0 is a mark that proves the table is there, entry n the
// offset of picture n from the table's start. That is why n starts at 1. A wrong mark, an offset
// out of range or data that is no picture gives null.
const char* big_key_picture(char* data, int n) {
  char* skin = skin_region(data);
  if (!skin || n < 1 || n > skin_area::kBigKeyPictures) return nullptr;
  const char* table = skin + skin_area::kSoftKeyPicture + skin_area::kBigKeyTable;
  std::int32_t entry[2] = {0, 0};
  // Copied rather than read through a pointer, since nothing guarantees that the table is aligned
  // for 32-bit reads.
  std::memcpy(&entry[0], table, sizeof entry[0]);
  std::memcpy(&entry[1], table + 4 * n, sizeof entry[1]);
  if (entry[0] != skin_area::kBigKeyTableMark || entry[1] <= 0 || entry[1] > kBigKeyPictureOffsetMax) return nullptr;
  const std::size_t from = skin_area::kSoftKeyPicture + skin_area::kBigKeyTable + static_cast<std::size_t>(entry[1]);
  // Must come before the subtraction below, which is unsigned and would wrap to a huge length.
  if (from >= skin_area::kKeyFace0) return nullptr;
  const char* picture = skin + from;
  return image_extent(picture, skin_area::kKeyFace0 - from) > 0 ? picture : nullptr;
}

// On the big keyboard a key wider than mkey0 takes the wide picture, which is the same pressed or
// not. If the skin has none, the ordinary face is stretched instead.
const char* key_face_picture(char* data, int width, bool pressed) {
  char* skin = skin_region(data);
  if (!skin) return nullptr;
  if (big_form() && width > mkey0) {
    if (const char* wide = big_key_picture(data, kPictureWideKey)) return wide;
  }
  return skin + (pressed ? skin_area::kKeyFace1 : skin_area::kKeyFace0);
}

const char* switch_picture(char* data) {
  char* skin = skin_region(data);
  return skin ? skin + skin_area::kSoftKeyPictureSmall : nullptr;
}

// Accepts a null picture and draws nothing, so callers can hand on a failed lookup unchecked. The
// scaled pixels go through the shared buffer and are overwritten by the next call.
void draw_scaled(Drawable drawable, const char* picture, int x, int y, int width, int height, bool fill_last_row) {
  if (!picture || width < 1 || height < 1 || image_extent(picture) == 0) return;
  GC gc = imageGC ? imageGC : HZServer_normalGC;
  lmxsbmpdx(drawable, gc, x, y, width, height, picture, scale_buffer().data(), fill_last_row ? 1 : 0);
}

// Plain GB text goes to TextOut1_b. Text containing "&#" is converted to UTF-8 and drawn with Xft
// directly, which is why only that path takes the font lock here.
void draw_key_text(XftDraw* draw, int x, int y, const std::string& text, char* data) {
  if (text.empty()) return;
  if (text.find("&#") == std::string::npos) {
    TextOut1_b(draw, x, y, text.data(), static_cast<int>(text.size()), data);
    return;
  }
  // A symbol beyond the GB set: the symbol font has it.
  char utf8[kTextUtf8Size] = {};
  const bool symbol = ugbtoutf8(text.data(), utf8, text.size(), sizeof utf8) == 1;
  // Held from the choice of the font to the end of the drawing, so that the chosen font is not
  // exchanged in between.
  std::lock_guard<std::mutex> lock(font_mutex());
  // If the conversion does not report a symbol, or there is no symbol font, the ordinary font
  // draws the text.
  XftFont* font = symbol && smbolfont ? smbolfont : xftfont;
  if (!draw || !font) return;
  XftDrawStringUtf8(draw, &color_fg, font, x, y, reinterpret_cast<const FcChar8*>(utf8),
                    static_cast<int>(std::strlen(utf8)));
}

// Paints the face first and the content over it. b chooses the content, and the text argument
// counts only when no other case applies. The two arrow values must be tested before the ranges,
// or a range that includes them would take them.
void showkey(Drawable drawable, const RECT& r, const std::string& text, int b, int pressed, char* data,
             XftDraw* draw) {
  const int w = width_of(r);
  const int h = height_of(r);
  if (w < 1 || h < 1) return;
  // The last row is left unfilled only while kcolor0 is 0 and the key is not being redrawn after a
  // release.
  const bool fill = !(kcolor0 == 0 && pressed != kReleasedKey);
  draw_scaled(drawable, key_face_picture(data, w, pressed == 1), r.left, r.top, w, h, fill);
  if (b == kTextUpDown) {
    draw_arrows(draw, r, "↑", "↓", data);
  } else if (b == kTextLeftRight) {
    draw_arrows(draw, r, "←", "→", data);
  } else if (b >= kTextCorner) {
    // b carries a slot number on top of kTextCorner, so kTextCorner + kSlotFirstKey + 3 means
    // position 3.
    draw_corner(draw, r, b - kTextCorner - kSlotFirstKey, data);
  } else if (b >= 4 && b <= 46) {
    draw_hint(draw, r, b, data);
  } else {
    draw_label(draw, r, text, data);
  }
}

// Centres a picture of the given size in the slot: 20 pixels wide in a slot of 60 starts at left +
// 20. Without background the picture goes over what is already there. If the picture is missing,
// just the face appears.
void showtskey(Drawable drawable, const RECT& r, int width, int height, int picture, char* data, bool background) {
  const int w = width_of(r);
  const int h = height_of(r);
  if (w < 1 || h < 1) return;
  if (background) draw_scaled(drawable, key_face_picture(data, w, false), r.left, r.top, w, h, kcolor0 != 0);
  const char* source = big_form() ? big_key_picture(data, picture) : switch_picture(data);
  draw_scaled(drawable, source, r.left + (w - width) / 2, r.top + (h - height) / 2, width, height, false);
}

// The entry's offset is passed along with its value because the offset decides how the entry is
// read: from a certain point of the region on, entries are UTF-16 units instead of GB text.
void showkeytext(Drawable /*drawable*/, const RECT& r, int slot, char* data, XftDraw* draw) {
  const int page = szsj1.softkey_symbol_page;
  const int position = slot - kSlotFirstKey;
  const std::uint16_t entry = symbol_entry(data, page, position);
  const std::string text = symbol_entry_text(entry, symbol_entry_offset(page, position));
  draw_coloured(draw, skin_colours(big_form()).symbol, r.left + width_of(r) / 2 - 7, r.bottom - 9, text, data);
}

void showkeytext2(Drawable drawable, const RECT& r, int index, char* data) {
  char emoji[kEmojiCodeAt + kEmojiClearBytes] = {};
  const int code = getbqfhstr(szsj1.softkey_symbol_page, index, emoji, data);
  // No emoji for this index: the key keeps its bare face.
  if (code <= 0) return;
  SetTextColor(skin_colours(big_form()).symbol);
  TextOutbqfh(drawable, r.left + width_of(r) / 2 - 7, r.bottom - 8, emoji, static_cast<std::uint32_t>(code), data);
}

// Breaks the text at control bytes and wherever a line is full, and drops what exceeds max_lines.
// A run of control bytes counts as one break, so empty lines vanish. The lines are copies and do
// not depend on the text afterwards.
std::vector<std::string> short_text_lines(const char* text, std::size_t length, int width, int max_lines) {
  std::vector<std::string> lines;
  if (!text) return lines;
  // A width of 310 gives 2 * 300 / 15 = 40 bytes, or 20 two-byte characters. The minimum of 2
  // leaves room for one such character however narrow the slot is.
  const std::size_t room = static_cast<std::size_t>(std::max(2 * (width - 10) / 15, 2));
  const std::string_view all(text, std::min({length, strnlen(text, length), kShortTextViewMax}));
  std::size_t i = 0;
  while (i < all.size() && static_cast<int>(lines.size()) < max_lines) {
    while (i < all.size() && static_cast<unsigned char>(all[i]) < 0x20) ++i;  // a run of control bytes
    if (i >= all.size()) break;
    std::size_t end = i;
    while (end < all.size() && static_cast<unsigned char>(all[end]) >= 0x20) {
      // At least one byte, so the loop moves on even when no character length is found.
      const std::size_t n = std::max<std::size_t>(gb_char_len(all, end), 1);
      // Characters are kept whole: with 39 of 40 bytes used, a two-byte character starts the next
      // line.
      if (end + n - i > room) break;
      end += n;
    }
    if (end == i) end = i + 1;  // a character wider than a line: never loop
    lines.emplace_back(all.substr(i, end - i));
    i = end;
  }
  return lines;
}

void showkeytext1(const RECT& r, const char* text, std::size_t length, char* data, XftDraw* draw) {
  // The lines are counted for characters of at most 15 pixels: a keyboard
  // font larger than that would push their ends out of the window, so the
  // panel font draws them then.
  lmsetfont(8);
  // One two-byte GB character serves as the sample for the width. The font chosen here stays
  // selected after the call.
  if (measure("\xBA\xBA").cx > kShortTextCharacterWidth) lmsetfont(0);
  SetTextColor(skin_colours(big_form()).short_text);
  const int max_lines = big_form() ? 10 : 9;
  const int drop = big_form() ? kBigKeyboardTextDrop : 0;
  const std::vector<std::string> lines = short_text_lines(text, length, width_of(r), max_lines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Small keyboard lines stand at top + 20, 40 and so on, the ninth at top + 180. The big
    // keyboard's are 8 lower, which puts its tenth at top + 208.
    const int y = r.top + kShortTextFirstLine + kShortTextLineStep * static_cast<int>(i) + drop;
    draw_key_text(draw, r.left + kShortTextX, y, lines[i], data);
  }
}

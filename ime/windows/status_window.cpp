// The status bar: placement, skin check, mode name, hover hints and the
// painters of the long and compact styles.
#include "ime/windows/status_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/common.h"
#include "common/maker_site.h"
#include "ime/windows/comp_text.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"
#include "ime/drawing/images.h"
#include "ime/service/key_service_commands.h"
#include "ime/display/screen_geometry.h"
#include "ime/windows/skins.h"
#include "ime/windows/status_layout.h"
#include "ime/windows/status_stacking.h"
#include "ime/drawing/text_draw.h"
#include "ime/windows/window_handlers.h"
#include "ime/display/x_display.h"
#include "ime/settings/panels.h"  // setqvzh

// Hint text of the hovered element. getczsm fills it at a paint and the long painters draw it in
// place of the bar's content.
char txtbuf0[kTxtbuf0Size] = {};
int qvcdH = 0;
// 0 until the first paintst that has a display and a window has called setqvzh, then 1, so that
// call happens once.
int skstart1 = 0;
RECT rc10{0, 0, 0, 0};

namespace {

// The off-screen picture all styles draw into. paintst alone creates it, frees it when the bar's
// size changes, and copies it to window1.
Pixmap buffer1 = 0;
int last_w1 = 0;
int last_h1 = 0;
bool compact_painted = false;  // the compact bar has a picture in buffer1

constexpr int kStyleTwoRows = 0;
constexpr int kStyleOneRow = 1;
constexpr int kStyleCompact = 2;
// Drawn by the same painter as style 2, since UpdateStatusWindow3 only forwards to
// UpdateStatusWindow4.
constexpr int kStyleCandWindow = 3;

constexpr int kGreyMark = 0x808080;
constexpr int kGreyCandidates = 0x666666;
constexpr int kNarrowBar = 509;  // bars at most this wide use the short texts
constexpr std::size_t kOutTextCut = 50;
constexpr char kGbEllipsis[] = "\xA1\xAD";  // "…" in GB
constexpr char kVersion[] = "2.40LFA版";

// Stops at the first NUL or at the capacity, so a field filled to its last byte without a
// terminator is not read past its end. The view points into the field and copies nothing.
std::string_view bounded(const char* text, std::size_t capacity) { return {text, strnlen(text, capacity)}; }

bool pinyin_like() { return szsj1.pinyin_mode == 1 || fywbbz == 1; }
bool narrow_bar() { return xStatusWi <= kNarrowBar; }
bool composing() { return lumo.key_count > 0; }

// Measures in the font that is current, so the result fits the drawing only after lmsetfont(1) in
// paintst. Empty text gives 0 x 0 without a call.
SIZE measure(std::string_view text) {
  SIZE s{0, 0};
  if (!text.empty()) GetTextExtentExPointA(text.data(), static_cast<int>(text.size()), &s);
  return s;
}

void draw_text(XftDraw* draw, int x, int y, std::string_view text, std::uint64_t colour, char* data) {
  if (text.empty()) return;
  SetTextColor(static_cast<int>(colour & 0xFFFFFF));
  TextOut1_b(draw, x, y, text.data(), static_cast<int>(text.size()), data);
}

// A skin offset inside the header counts as no skin and gives null. PaintStatus then gets 4 from
// istpbmppng and reloads; xslmt1 logs and draws nothing.
char* skin_region(char* data) {
  if (!data || lmmem0.skin_off < kHeaderSize) return nullptr;
  return data + lmmem0.skin_off;
}

const char* icon(char* skin, int slot) {
  return skin + skin_area::kIcons + static_cast<std::size_t>(slot) * skin_area::kIconSlot;
}

// The offset that centres a text of width `text_w` in `box` (never negative,
// at most `cap`).
int name_offset(const RECT& box, int text_w, int cap) {
  // A box 100 wide and a text of 60 give 20; a text of 120 gives -10, raised to 0, so the name
  // starts at the box's left edge. The inner max keeps the upper bound from falling below the
  // lower one, which std::clamp does not allow.
  return std::clamp((box.right - box.left - text_w) / 2, 0, std::max(cap, 0));
}

int status_font_class() {
  const int f = szsj1.status_font_px;
  return (f < 11 || f > 30) ? 11 : f;
}

// "…" and the out_text from the character with index (bytes / 2 - 1) on:
// for all-Chinese text its last character.
std::string out_text_tail(std::string_view text) {
  // Needs at least 2 bytes, or the unsigned subtraction wraps; shown_out_text calls this only
  // above 8. Ten bytes of two-byte characters give skip 4, which leaves the fifth character.
  const std::size_t skip = text.size() / 2 - 1;
  std::size_t i = 0;
  // A step of at least one byte keeps the loop moving even where gb_char_len gives 0.
  for (std::size_t n = 0; n < skip && i < text.size(); ++n) i += std::max<std::size_t>(gb_char_len(text, i), 1);
  // The last step can pass the end when a character is cut short, and substr throws for a start
  // beyond the size, hence the min.
  return std::string(kGbEllipsis) + std::string(text.substr(std::min(i, text.size())));
}

// The out_text as row 2 shows it: its tail after "…" while a prediction is
// pending, else cut after `cut` bytes (0: never) on a character boundary
// with "…".
std::string shown_out_text(std::string_view text, std::size_t cut) {
  if (lumo.pred_tail[0] != 0 && text.size() > 8) return out_text_tail(text);
  if (cut == 0 || text.size() <= cut) return std::string(text);
  return std::string(text.substr(0, cut_on_char_boundary(text, cut))) + kGbEllipsis;
}

// The most characters of `tail` (whole ones) that fit in `room` pixels.
std::string fitting_prefix(std::string_view tail, int room) {
  // Measures the whole text first, then drops characters from the end until it fits. Cutting at n
  // - 1 lands inside the last character, so the boundary rule removes all of it. With no room, or
  // a negative one, the result is empty.
  std::size_t n = tail.size();
  while (n > 0 && measure(tail.substr(0, n)).cx > room) n = cut_on_char_boundary(tail, n - 1);
  return std::string(tail.substr(0, n));
}

// The first `chars` characters of `text`.
std::string_view first_characters(std::string_view text, std::int64_t chars) {
  std::size_t i = 0;
  for (std::int64_t n = 0; n < chars && i < text.size(); ++n) i += std::max<std::size_t>(gb_char_len(text, i), 1);
  // The view points into the caller's string, so that string must outlive it. A count of 0 or less
  // gives an empty view, a count beyond the text gives all of it.
  return text.substr(0, std::min(i, text.size()));
}

// The candidate line at (x, y): grey with the phrase part in the candidate
// colour in Pinyin, split at the Extension-A candidates, or whole.
void draw_candidate_line(XftDraw* draw, int x, int y, std::uint64_t colour, char* data) {
  const std::string_view line = bounded(lumo.cand_line, sizeof lumo.cand_line);
  if (pinyin_like()) {
    // The whole line goes down in grey first and the phrase part is drawn over it from the same x,
    // so the two need no measuring to line up.
    draw_text(draw, x, y, line, kGreyCandidates, data);
    // The length from getspzccd is held within the line, and the cut below moves it to a character
    // boundary, so no half character is drawn in the second colour.
    const auto phrase = static_cast<std::size_t>(std::clamp(getspzccd(std::string(line).c_str()), 0,
                                                            static_cast<int>(line.size())));
    draw_text(draw, x, y, line.substr(0, cut_on_char_boundary(line, phrase)), colour, data);
  } else if (lm18hz1 > 0) {
    std::vector<char> scratch(kExtAScratchSize, 0);
    // xs18hz splits the line in the scratch block: bytes for the first part at its start, UTF-16
    // units for the rest at kExtAUtf16. The second part is placed by the measured width of the
    // first.
    xs18hz(scratch.data(), data);
    const std::string_view part1 = bounded(scratch.data(), kExtAPartSize);
    SetTextColor(static_cast<int>(colour & 0xFFFFFF));
    if (!part1.empty()) TextOut2_b(draw, x, y, part1.data(), static_cast<int>(part1.size()), data);
    std::uint16_t units[kExtAUtf16Units] = {};
    // Copied rather than read through a cast pointer, as the byte block gives no promise of
    // alignment for 16-bit units. The last unit is then forced to 0 so the copy ends even if the
    // block filled it.
    std::memcpy(units, scratch.data() + kExtAUtf16, sizeof units);
    units[kExtAUtf16Units - 1] = 0;
    TextOutW_b(draw, x + measure(part1).cx, y, units, 0, data);
  } else {
    draw_text(draw, x, y, line, colour, data);
  }
}

// The symbol grid: ten entries of a 2-byte key label and a 2-byte symbol.
void draw_symbol_grid(XftDraw* draw, int x, int y, char* data) {
  for (int i = 0; i < 10; ++i) {
    // Entries are 5 bytes apart: label in bytes 0 and 1, symbol in 2 and 3, the fifth not drawn.
    // Entry 3 starts at byte 15, its label at x + 135 and its symbol at x + 153.
    const char* entry = lumo.cand_line + 5 * i;
    // A first byte that is NUL or a control code marks an empty cell. It is skipped but its column
    // stays blank, so later entries keep their places.
    if (static_cast<unsigned char>(entry[0]) <= 0x1F) continue;
    draw_text(draw, x + 45 * i, y, bounded(entry, 2), lmclersj0.highlight_colour, data);
    draw_text(draw, x + 45 * i + 18, y, bounded(entry + 2, 2), lmclersj0.candidate_colour, data);
  }
}

std::string title() {
  char text[96];
  std::snprintf(text, sizeof text, narrow_bar() ? "智能霁峰 %s" : "智能霁峰汉字输入系统%s", kVersion);
  return text;
}

// The pending sentence fitted in `room`, coloured, with the characters of
// it already typed drawn again in the candidate colour. False without one.
bool draw_prediction(XftDraw* draw, int x, int y, int room, bool drawn_on_row1, char* data) {
  const std::string_view tail = bounded(lumo.pred_tail, sizeof lumo.pred_tail);
  if (tail.empty()) return false;
  const std::string shown = fitting_prefix(tail, room);
  // While Pinyin is being composed in style 0, draw_typed_row has already put the tail on row 1,
  // so row 2 gets only the typed characters. The result is true either way, which tells the caller
  // the row is taken.
  if (!drawn_on_row1) {
    draw_text(draw, x, y, shown, fhbz != 0 ? lmclersj0.highlight_colour : lmclersj0.pending_colour, data);
  }
  // Drawn over the same start as the full tail. The count applies to the fitted text, so
  // characters cut off for lack of room do not reappear here.
  if (yjdhbz > 0) draw_text(draw, x, y, first_characters(shown, yjdhbz), lmclersj0.candidate_colour, data);
  return true;
}

// Row 1 of style 0 while composing.
void draw_typed_row(XftDraw* draw, int y, char* data) {
  const int x = rcSel.left;
  if (!pinyin_like()) {
    draw_text(draw, x + 4, y, bounded(lumo.keys, 100), lmclersj0.code_colour, data);
    return;
  }
  const bool caret_in_keys = lumo.key_count >= pygbwz;
  // Must come before the view below is made: getpyxs works on the spqpyxs buffer, and bounded
  // takes its length at that moment.
  const int caret_w = getpyxs(spqpyxs, sizeof spqpyxs);
  const std::string_view spell = bounded(spqpyxs, sizeof spqpyxs);
  draw_text(draw, x + 4, y, spell, lmclersj0.code_colour, data);
  const std::string_view tail = bounded(lumo.pred_tail, sizeof lumo.pred_tail);
  if (fhbz <= 1 && caret_in_keys) {
    // With the caret within the keys the tail is shown only when the caret stands at their end;
    // otherwise row 1 carries the spelling alone.
    if (lumo.key_count == pygbwz) draw_text(draw, x + caret_w + 8, y, tail, lmclersj0.pending_colour, data);
  } else {
    draw_text(draw, x + measure(spell).cx + 8, y, tail, lmclersj0.pending_colour, data);
  }
}

// Pinyin with fhbz set, gbkbz clear and no pending sentence. Both long painters use it to show the
// single-character help, and only when no key is pending.
bool single_character_state() {
  return szsj1.pinyin_mode == 1 && fhbz != 0 && gbkbz == 0 && lumo.pred_tail[0] == 0;
}

void draw_icon(Drawable drawable, char* skin, const RECT& box, int slot) {
  // Two pixels stay free on each side of the box: yHi 18 gives a 14-pixel icon. A box of 4 pixels
  // or less gets no icon, as the scaled size would be zero or negative.
  const int side = yHi - 4;
  if (side < 1) return;
  lmxsbmpdx(drawable, imageGC, box.left + 2, box.top + 2, side, side, icon(skin, slot), tpxsbuf, 0);
}

// Icons follow the settings as they are at this paint, so a switch that changes one of them shows
// only after the bar is painted again.
void draw_buttons(Drawable drawable, char* skin) {
  draw_icon(drawable, skin, rcMode, szsj1.full_width == 1 ? kIconFullWidthOn : kIconFullWidthOff);
  draw_icon(drawable, skin, rcSk1, skbz != 0 ? kIconSoftKeyOn : kIconSoftKeyOff);
  draw_icon(drawable, skin, rcSk, szsj1.learning_off == 1 ? kIconPrivacyOn : kIconPrivacyOff);
  draw_icon(drawable, skin, rc2, kIconAddPhrase);
  draw_icon(drawable, skin, rc3, kIconDataManager);
  draw_icon(drawable, skin, rc4, kIconScreenKeyboard);
}

void draw_three_slice(Drawable drawable, const char* bar, int width, int height) {
  // Slices are painted in list order, and long_bar_slices puts the end caps last so that they
  // cover the tiles beneath them.
  for (const BarSlice& s : long_bar_slices(width, image_width(bar))) {
    lmxsbmp(drawable, imageGC, 0, s.dst_x, 0, bar, s.src_x, 0, s.width, height);
  }
}

void draw_compact_background(Drawable drawable, const char* bar, int width, int height) {
  const int pw = image_width(bar);
  // The part up to the name's right edge plus one bar height is copied once, and the strip after
  // it is repeated to the right. With rcName.right 60, height 30 and a picture 120 wide, b is 90
  // and step 15; a bar of 155 gets strips at 90, 105, 120, 135 and 150, the last one clipped.
  const int b = std::min(rcName.right + height, pw);
  const int step = std::min(height / 2, pw - b);
  if (b > 0) lmxsbmp(drawable, imageGC, 0, 0, 0, bar, 0, 0, b, height);
  // Nothing is left to repeat when the picture ends at b. A step of 0 would also keep the loop
  // below from ending.
  if (step < 1) return;
  for (int x = b; x < width; x += step) lmxsbmp(drawable, imageGC, 0, x, 0, bar, b, 0, step, height);
}

// The name, measured in the status font, and the hover element's mark.
SIZE name_size() {
  // setsrfname runs first so that lmname matches the current mode; the painters draw lmname right
  // after this call and rely on it.
  setsrfname();
  return measure(bounded(lmname, sizeof lmname));
}

void mark_hover(Drawable drawable) {
  getczsm(txtbuf0, sizeof txtbuf0);
  // Elements without a box (0, 8 and 9) get an all-zero rectangle from getczsm, and bottom 0 then
  // means there is nothing to mark.
  if (tsrc5.bottom > 0) hx2(drawable, tsrc5);
}

}  // namespace

// ---- Texts ----------------------------------------------------------------------

void setsrfname() {
  // Only the two-row bar has space for the long names; the other styles use two-character ones.
  // UpdateStatusWindow1 and 2 count on these lengths when they centre the name.
  const bool long_name = szsj1.window_style == kStyleTwoRows;
  const char* name = nullptr;
  // Double Pinyin is tested first because it also has pinyin_mode 1 and would otherwise get the
  // plain Pinyin name.
  if (szsj1.pinyin_mode == 1 && szsj1.double_pinyin == 1) {
    name = long_name ? "divo" : "快拼";
  } else if (szsj1.pinyin_mode == 1) {
    name = long_name ? "霁峰拼音" : "拼音";
  } else {
    name = long_name ? "星舟五笔" : "五笔";
  }
  bounded_copy(lmname, sizeof lmname, name);
}

namespace {

// The text points at a string literal, so a hint can be returned and kept without owning anything.
struct HoverHint {
  RECT rect;
  const char* text;
};

HoverHint hover_hint_of(int element) {
  switch (element) {
    case 1:
      return {rcSk, szsj1.learning_off == 1 ? "保密开关：为保密状态，系统不会记录你的输入内容。"
                                            : "保密开关：为学习状态，系统会记录你的输入内容。"};
    case 2:
      if (szsj1.pinyin_mode == 1) return {rc2, "霁峰拼音使用说明。"};
      if (fywbbz == 1) return {rc2, "ruda使用说明。"};
      return {rc2, "增加词组：在文本中选中要增加的词组后点击这里。"};
    case 3:
      // An empty text with a real box means the element is marked under the pointer but has no
      // words to show; the candidate line (10) works the same way.
      return {rc3, ""};
    case 4:
      return {rc4, "转换屏幕操作键盘。"};
    case 5:
      return {rcSk1, "符号键盘。快捷键：双击右SHIFT，关闭：单击右SHIFT。"};
    case 6:
      return {rcMode, "全角半角转换。快捷键：SHIFT＋空格键。"};
    case 7:
      return {rcName,
              narrow_bar() ? "五笔拼音转换。快捷键：右CTRL。" : "五笔拼音转换。快捷键：右CTRL。英数转换：右SHIFT。"};
    case 10:
      return {rc10, ""};
    default:
      return {RECT{0, 0, 0, 0}, ""};
  }
}

}  // namespace

void getczsm(char* buffer, std::size_t size) {
  const HoverHint hint = hover_hint_of(ggxsbz0);
  // The rectangle is set even when no buffer is given. Painters test tsrc5 after this call, so it
  // has to run before hx2.
  tsrc5 = hint.rect;
  if (buffer && size > 0) bounded_copy(buffer, size, hint.text);
}

// Looks the hint up for the given element without touching tsrc5 or the text buffer, so it can be
// asked between paints.
bool hover_has_text(int element) { return hover_hint_of(element).text[0] != '\0'; }

// ---- Skin and placement ------------------------------------------------------------

int istpbmppng(const char* skin) {
  // 4 stands for no skin at all, 1 to 3 for the first picture in the list without its magic, 0 for
  // all three present. PaintStatus only tests for non-zero.
  if (!skin) return 4;
  const std::size_t pictures[] = {skin_area::kSoftKeyPictureSmall, skin_area::kKeyFace0, skin_area::kKeyFace1};
  for (std::size_t i = 0; i < std::size(pictures); ++i)
    if (!image_has_magic(skin + pictures[i])) return static_cast<int>(i) + 1;
  return 0;
}

POINT status_position(POINT current, int w, int h, const StatusScreen& s) {
  // A place is kept only if the whole bar is on the screen and neither coordinate is below 1. A
  // 600-wide bar on a 1920-wide screen may have x from 1 to 1320; a place of 0, 0 is replaced by
  // the default corner.
  if (current.x >= 1 && current.x <= s.screen_w - w && current.y >= 1 && current.y <= s.screen_h - h) return current;
  int x_margin = s.margin;
  int y_margin = 0;
  if (s.dock_side == 2) {
    // The dock's size replaces the margin here and is not added to it. Side 1 instead lifts the
    // bar and keeps the side margin.
    x_margin = s.dock_size;
  } else if (s.dock_side == 1) {
    y_margin = s.dock_size;
  }
  // Bottom right corner: width 1920, bar 600, margin 64 and no reserve give x 1256. With the
  // double-Pinyin keyboard's 386 pixels reserved it is 870.
  return POINT{s.screen_w - w - x_margin - s.reserve, s.screen_h - h - y_margin};
}

std::vector<BarSlice> long_bar_slices(int bar_width, int picture_width) {
  constexpr int kCap = 15;
  std::vector<BarSlice> slices;
  const int middle = picture_width - kCap;
  // A picture of 30 pixels or less has no middle between its two 15-pixel caps; the empty list
  // leaves the background undrawn.
  if (middle <= kCap || bar_width < 1) return slices;
  // Tiles may run past the bar's end, where the drawable clips them. A 600-wide picture has a
  // middle of 585, so a 900-wide bar gets tiles at 0 and 585, then caps at 0 and 885.
  for (int x = 0; x < bar_width; x += middle) slices.push_back({x, kCap, middle});
  slices.push_back({0, 0, kCap});
  slices.push_back({bar_width - kCap, picture_width - kCap, kCap});
  return slices;
}

// ---- Painting ------------------------------------------------------------------------

void PaintStatus(char* data) {
  if (!data || disconfigbz == 9) return;
  StatusScreen screen{screen_w, screen_h, winmode0, winrwlw0, winrwlw1, 0};
  // The double-Pinyin layout keyboard stands beside the bar.
  screen.reserve = double_pinyin_keyboard_margin();
  // Stored back into ckwz, so a bar that still fits stays where it was dragged, and one that no
  // longer fits after a size change moves to the corner for good.
  ckwz = status_position(ckwz, xStatusWi, yStatusHi, screen);

  // The check runs at each paint, before anything is drawn, because the painters read pictures
  // straight from the skin region.
  if (szsj1.skin_valid == 0 || istpbmppng(skin_region(data)) != 0) {
    readlmbmpbz = 0;
    readlmbmp(data);
  }
  // The bar is hidden, not destroyed; xslmt1 maps it again the next time it draws the background.
  if (szsj1.english_mode == 1 || szsj1.big_keyboard == 1) {
    if (display && window1) XUnmapWindow(display, window1);
    return;
  }
  paintst(data);
}

void paintst(char* data) {
  if (!data || !display || !window1) return;
  if (skstart1 == 0) {
    setqvzh();
    skstart1 = 1;
  }
  // Has to precede each measure call in this paint, including the one on the next line and those
  // in the painters.
  lmsetfont(1);
  qvcdH = measure("汉").cy + 10;
  // X refuses a pixmap or window with a zero side, and a layout with sizes out of this range
  // cannot be drawn sensibly, so the bar is taken off the screen instead.
  if (xStatusWi < 2 || xStatusWi > 4000 || yStatusHi < 2 || yStatusHi > 1500) {
    XUnmapWindow(display, window1);
    return;
  }
  if (!buffer1 || last_w1 != xStatusWi || last_h1 != yStatusHi) {
    if (buffer1) XFreePixmap(display, buffer1);
    buffer1 = XCreatePixmap(display, window1, static_cast<unsigned>(xStatusWi), static_cast<unsigned>(yStatusHi),
                            static_cast<unsigned>(DefaultDepth(display, screen_num)));
    last_w1 = xStatusWi;
    last_h1 = yStatusHi;
    // A new pixmap has undefined contents, so the compact painter must not take its shortcut of
    // keeping the last picture.
    compact_painted = false;
  }
  // Tied to buffer1 and made anew for each paint; it is destroyed below, before a later paint can
  // free the pixmap under it.
  XftDraw* draw =
      XftDrawCreate(display, buffer1, DefaultVisual(display, screen_num), DefaultColormap(display, screen_num));
  switch (szsj1.window_style) {
    case kStyleTwoRows:
      UpdateStatusWindow1(data, buffer1, draw);
      break;
    case kStyleOneRow:
      UpdateStatusWindow2(data, buffer1, draw);
      break;
    case kStyleCompact:
      UpdateStatusWindow4(data, buffer1, draw);
      break;
    case kStyleCandWindow:
      UpdateStatusWindow3(data, buffer1, draw);
      break;
    default:
      break;
  }
  if (draw) XftDrawDestroy(draw);
  // Runs even when the compact painter returned early, which is how an Expose gets the last
  // picture back without redrawing it.
  XCopyArea(display, buffer1, window1, HZServer_normalGC, 0, 0, static_cast<unsigned>(xStatusWi),
            static_cast<unsigned>(yStatusHi), 0, 0);
  XSync(display, False);
}

void xslmt1(const RECT* /*rect*/, char* skin, Drawable drawable) {
  // A coordinate of 0 counts as not placed yet. Returning here leaves the window unmoved and the
  // background undrawn, while the painter goes on with its texts.
  if (!display || !window1 || !HZServer_normalGC || xStatusWi == 0 || yStatusHi == 0 || ckwz.x == 0 ||
      ckwz.y == 0 || !skin) {
    char line[128];
    std::snprintf(line, sizeof line, "xslmt1ERR--width=%d,height=%d ,ckx=%d,cky=%d", xStatusWi, yStatusHi,
                  static_cast<int>(ckwz.x), static_cast<int>(ckwz.y));
    wlmdbg(line);
    return;
  }
  XMapWindow(display, window1);
  XMoveResizeWindow(display, window1, ckwz.x, ckwz.y, static_cast<unsigned>(xStatusWi),
                    static_cast<unsigned>(yStatusHi));
  // Restacks only if another client's window lies above the bar. A raise at each paint would
  // expose the bar and bring on the next paint.
  raise_status_bar();

  const char* bar = skin + skin_area::kStatusSkin;
  if (szsj1.window_style <= kStyleOneRow) {
    draw_three_slice(drawable, bar, xStatusWi, yStatusHi);
  } else {
    draw_compact_background(drawable, bar, xStatusWi, yStatusHi);
    // The logo widens with the size level. Level 0 with yHi 18 gives 17 x 16 at x 2; level 1 with
    // yHi 36 gives 36 x 34 at x 3.
    const int w = yHi + qvckbli - 1;
    const int h = yHi - 2;
    if (w > 0 && h > 0) lmxsbmpdx(drawable, imageGC, qvckbli + 2, 1, w, h, icon(skin, kIconLogo), tpxsbuf, 0);
  }
  // After the background, which would otherwise cover the icons.
  draw_buttons(drawable, skin);
}

// Sets no colour itself: callers call SetTextColor first, or the hint comes out in the colour of
// the previous text.
void showyhgl0(Drawable /*drawable*/, const char* text, int x, int y, char* data, XftDraw* draw) {
  if (!text || !draw) return;
  const std::string_view t = bounded(text, kTxtbuf0Size);
  if (!t.empty()) TextOut1_b(draw, x, y, t.data(), static_cast<int>(t.size()), data);
}

void UpdateStatusWindow1(char* data, Drawable drawable, XftDraw* draw) {
  xslmt1(&rcStatusText, skin_region(data), drawable);
  const SIZE name = name_size();
  const int f = status_font_class();
  // Half the height left over in one row, never below 0. A bar 50 high with a name 15 high and yHi
  // 18 gives d 5, row1 13 and row2 38.
  const int d = std::max(0, (yStatusHi / 2 - static_cast<int>(name.cy)) / 2);
  const int row1 = yHi - d;
  const int row2 = yStatusHi / 2 + yHi - d;
  // The name's width is estimated as four characters of the font size plus 4 (60 for size 11), not
  // measured, and the shift is limited to half the text height.
  draw_text(draw, rcName.left + name_offset(rcName, 4 * (f + 4), static_cast<int>(name.cy) / 2), row1,
            bounded(lmname, sizeof lmname), lmclersj0.mode_name_colour, data);

  // A hint over a button replaces the rest of the bar.
  if ((ggxsbz0 >= 1 && ggxsbz0 <= 7) || ggxsbz0 == 10) {
    getczsm(txtbuf0, sizeof txtbuf0);
    SetTextColor(static_cast<int>(lmclersj0.code_colour & 0xFFFFFF));
    showyhgl0(drawable, txtbuf0, rcSel.left + 5, row1, data, draw);
    if (tsrc5.bottom > 0) hx2(drawable, tsrc5);
    // For the candidate line the marked span belongs to the rows below, so they still have to be
    // drawn.
    if (ggxsbz0 != 10) return;
  } else if (ggxsbz0 == 8 || ggxsbz0 == 9) {
    // getczsm has no rectangle for the page marks, so they are marked directly and the rest of the
    // bar is drawn as usual.
    hx2(drawable, ggxsbz0 == 8 ? rcfp : rchp);
  }

  const std::string_view hint = bounded(lumo.hint, sizeof lumo.hint);
  const bool single_chars = !composing() && single_character_state();
  // The order sets the priority on row 1: typed keys, then the single-character help, then the
  // hint, and the title only when none of these applies.
  if (composing()) {
    draw_typed_row(draw, row1, data);
  } else if (single_chars) {
    draw_text(draw, rcSel.left + 110, row1, "单字及符号输入状态", lmclersj0.hint_colour, data);
    draw_text(draw, rcResult.left + 20, row2,
              narrow_bar() ? "单字输入：单字全拼＋笔画码。"
                           : "单字输入：单字全拼＋笔画码。符号输入：输入定义的符号编码。",
              lmclersj0.hint_colour, data);
  } else if (!hint.empty()) {
    draw_text(draw, rcSel.left + 4, row1, hint, lmclersj0.hint_colour, data);
  } else {
    draw_text(draw, rcSel.left + 10, row1, title(), lmclersj0.hint_colour, data);
  }

  draw_text(draw, rchp.left + 1, row2, ">", lumo.next_page ? lmclersj0.arrow_colour : kGreyMark, data);
  draw_text(draw, rcfp.left + 1, row2, "<", lumo.prev_page ? lmclersj0.arrow_colour : kGreyMark, data);

  const int x = rcResult.left + 20;
  // Width of what row 2 already holds; the pending sentence starts after it and has that much less
  // room.
  int o = 0;
  bool row2_used = single_chars;
  const std::string_view out = bounded(lumo.out_text, sizeof lumo.out_text);
  const std::string_view line = bounded(lumo.cand_line, sizeof lumo.cand_line);
  // Committed text takes the row only while no key is pending; as soon as one is, the candidates
  // replace it.
  if (!out.empty() && !composing()) {
    const std::string shown = shown_out_text(out, kOutTextCut);
    draw_text(draw, x, row2, shown, lmclersj0.sentence_colour, data);
    o = measure(shown).cx;
    row2_used = true;
  } else if (!line.empty()) {
    const std::uint64_t colour = pyxg1 == 1 ? lmclersj0.highlight_colour : lmclersj0.candidate_colour;
    if (sfhbz == 1) {
      draw_symbol_grid(draw, x, row2, data);
    } else {
      draw_candidate_line(draw, x, row2, colour, data);
    }
    o = measure(line).cx;
    row2_used = true;
  }
  const bool tail_on_row1 = pinyin_like() && composing();
  // In style 0 a 600-wide bar has ckx1 585, so 200 pixels of candidates leave 375 for the
  // sentence.
  if (draw_prediction(draw, rcResult.left + o + 20, row2, ckx1 - o - 10, tail_on_row1, data)) row2_used = true;
  if (fhbz == 0 && !composing() && !row2_used) {
    std::string text;
    if (szsj1.skin_valid == 0) {
      text = "皮肤文件损坏!请重新下载皮肤文件安装!";
    } else {
      text = std::string(narrow_bar() ? "    " : "  智能霁峰主页: ") + maker_site_host();
    }
    draw_text(draw, rcResult.left + 50, row2, text, lmclersj0.hint_colour, data);
  }
}

void UpdateStatusWindow2(char* data, Drawable drawable, XftDraw* draw) {
  xslmt1(&rcStatusText, skin_region(data), drawable);
  const SIZE name = name_size();
  const int f = status_font_class();
  const int y = yHi - std::max(0, (yStatusHi - static_cast<int>(name.cy)) / 2);
  // Same estimate as in the two-row bar, but for the two-character names of this style.
  draw_text(draw, rcName.left + name_offset(rcName, 2 * (f + 4), static_cast<int>(name.cy) / 2), y,
            bounded(lmname, sizeof lmname), lmclersj0.mode_name_colour, data);

  if (ggxsbz0 >= 1 && ggxsbz0 <= 10) {
    getczsm(txtbuf0, sizeof txtbuf0);
    SetTextColor(static_cast<int>(lmclersj0.code_colour & 0xFFFFFF));
    showyhgl0(drawable, txtbuf0, rcSel.left + 5, y, data, draw);
    if (tsrc5.bottom > 0) hx2(drawable, tsrc5);
    if (ggxsbz0 != 10) return;
  }

  const std::string_view hint = bounded(lumo.hint, sizeof lumo.hint);
  // With this setting the hint takes the whole line in Pinyin, so the committed text, candidates
  // and pending sentence are left out until a key is typed.
  if (!composing() && !hint.empty() && szsj1.pinyin_mode == 1 && szsj1.wubi_code_hint_in_pinyin == 1) {
    draw_text(draw, rcSel.left + 80, y, hint, lmclersj0.hint_colour, data);
  } else {
    // The 60 pixels before the base are kept for the typed keys, which are drawn last at the left
    // end.
    const int base = rcSel.left + 60;
    int o = 0;
    bool line_or_tail = false;
    const std::string_view out = bounded(lumo.out_text, sizeof lumo.out_text);
    const std::string_view line = bounded(lumo.cand_line, sizeof lumo.cand_line);
    if (!out.empty() && !composing()) {
      const std::string shown = shown_out_text(out, 0);
      draw_text(draw, base, y, shown, lmclersj0.sentence_colour, data);
      o = measure(shown).cx;
    } else if (!line.empty()) {
      draw_candidate_line(draw, base, y, pyxg1 == 1 ? lmclersj0.highlight_colour : lmclersj0.candidate_colour,
                          data);
      o = measure(line).cx;
      line_or_tail = true;
    }
    // Called for its drawing as well as its result, so it must stay first in this chain; the help,
    // hint and title are shown only when there is no pending sentence.
    if (draw_prediction(draw, base + o, y, ckx1 - 60 - o, false, data)) {
      line_or_tail = true;
    } else if (!composing() && single_character_state()) {
      draw_text(draw, rcSel.left + 110, y, "单字及符号输入状态", lmclersj0.hint_colour, data);
    } else if (!hint.empty() && !line_or_tail) {
      draw_text(draw, base + o + 20, y, hint, lmclersj0.hint_colour, data);
    } else if (fhbz == 0 && !composing() && !line_or_tail && out.empty()) {
      draw_text(draw, rcSel.left + 10, y, title(), lmclersj0.hint_colour, data);
    }
  }

  // The typed code: at most its last four keys.
  const std::string_view keys = bounded(lumo.keys, 100);
  // A negative count becomes 0 before the unsigned conversion, where it would turn huge, and the
  // size of the key text limits a count that is too high.
  const std::size_t shown = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(lumo.key_count, 0)),
                                                  keys.size());
  if (shown > 0) {
    // Six keys give from 2, so "abcdef" shows as "cdef"; four or fewer are shown in full.
    const std::size_t from = shown > 4 ? shown - 4 : 0;
    draw_text(draw, rcSel.left + 2, y, keys.substr(from, shown - from), lmclersj0.code_colour, data);
  }
}

void UpdateStatusWindow3(char* data, Drawable drawable, XftDraw* draw) { UpdateStatusWindow4(data, drawable, draw); }

void UpdateStatusWindow4(char* data, Drawable drawable, XftDraw* draw) {
  // The key service has been in the engine since the last command: keep the
  // last picture (copied again by paintst). A bar that was never drawn is
  // drawn all the same, or it would stay blank until the next command.
  if (inkeybz == 1 && compact_painted) return;
  // Cleared again only when paintst makes a new pixmap.
  compact_painted = true;
  xslmt1(&rcStatusText, skin_region(data), drawable);
  const SIZE name = name_size();
  const int y = yHi - std::max(0, (yStatusHi - static_cast<int>(name.cy)) / 2) - 3;
  // The name is measured here, unlike in the long styles, and the limit is the full box width, so
  // it is truly centred: a box of 60 and a name of 30 give 15.
  draw_text(draw, rcName.left + name_offset(rcName, static_cast<int>(name.cx), rcName.right - rcName.left), y,
            bounded(lmname, sizeof lmname), lmclersj0.mode_name_colour, data);
  // The hint itself goes to the composition window, which paints next.
  mark_hover(drawable);
}

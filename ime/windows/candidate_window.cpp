/*
 * Sizes, places and paints window3, the X11 window that shows the candidates, a single prompt or
 * long text. PaintCandWindow drives a paint: MoveCandWindow measures the texts,
 * layout_candidate_window turns the measurements into a rectangle, and PaintCandWindow0 maps and
 * moves the window and draws into a back buffer that is then copied over. Layout has to run before
 * drawing, because it leaves the long-text line count and the page-mark boxes in globals that the
 * drawing helpers read. Whatever stops a paint from having something to show ends in unmapping the
 * window, except a missing back buffer, which is only logged.
 */
#include "ime/windows/candidate_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/common.h"
#include "ime/engine/candidate_list.h"  // pyczzs0, lm18hz0, lm18hz1
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"   // pyxg1, ggxsbz0
#include "ime/windows/event_dispatch.h"         // isqvtime
#include "ime/drawing/images.h"
#include "ime/service/key_service_commands.h"   // flag_menu0/1, fzglbz
#include "ime/display/screen_geometry.h"
#include "ime/windows/status_layout.h"          // getckbli, rcfp
#include "ime/drawing/text_draw.h"
#include "ime/windows/window_handlers.h"
#include "ime/display/x_display.h"

// Left and top of the window. GetCandPosFromCompWnd writes a first proposal here and
// layout_candidate_window overwrites it with the final place.
std::int32_t uiCandpt[2] = {0, 0};
// Width and height from the last layout, taken before the rectangle is widened to the skin
// picture.
std::int32_t uiCandpt0[2] = {0, 0};
// Number of long-text lines counted by the last completed layout; 0 when dw1 is not positive.
std::int32_t dw2 = 0;

namespace {

constexpr int kMinListWidth = 100;
constexpr int kListWidthMargin = 40;
constexpr int kMinWidth = 80;
constexpr int kMinHeight = 50;
constexpr int kSinglePromptHeight = 30;
// Measuring stops after this many bytes of the candidate line while drawing reads the whole field,
// so text beyond it does not widen the window.
constexpr int kMeasuredLineBytes = 200;
constexpr int kLastStatusBarStyle = 1;  // styles 0 and 1 show candidates in the bar
constexpr int kStyleCandWindow = 3;
constexpr int kTextX = 20;
constexpr int kTextY = 35;
constexpr int kLongTextX = 22;
constexpr int kListColour = 0xA00000;      // 0x00BBGGRR
constexpr int kLaterPinyinColour = 0x666666;
constexpr int kDisabledMarkColour = 0x808080;
constexpr unsigned long kPanelPixel = 0xEEEEEE;
// "中" in GB: the character every CJK width and height is taken from.
constexpr char kCjkSample[] = "\xD6\xD0";

// The text's GB characters are two bytes: lead above 0x80, trail above 0x3F.
bool gb_pair_at(const unsigned char* p, std::size_t left) { return left >= 2 && p[0] > 0x80 && p[1] > 0x3F; }

bool pinyin_or_free_form() { return szsj1.pinyin_mode == 1 || fywbbz == 1; }

// Asked by both the layout and the painter, so that the height chosen and the content drawn belong
// to the same case.
bool single_prompt_candidate() { return pinyin_or_free_form() && pyxg1 == 0 && hzcs == 1; }

// A dw1 of 1 does not count here: layout_candidate_window places it like long text, but the list
// font and the list drawing are used.
bool is_long_text() { return dw1 > 1; }

// The label that follows `label`: digits run 1..9 then 0, letters A, B, ...
char next_label(char label) {
  // In ASCII the character after '9' is ':', so the step to '0' needs its own case.
  if (label == '9') return '0';
  return static_cast<char>(label + 1);
}

// The candidate-window picture in the skin region, or null when it is not a
// drawable picture with its layout trailer inside its sub-area.
const char* cand_picture(char* data) {
  if (!data || lmmem0.skin_off == 0) return nullptr;
  // The sub-area ends where the next one begins, so its size is the difference of two neighbouring
  // offsets.
  const std::size_t area = static_cast<std::size_t>(bmp0[7] - bmp0[6]);
  const char* picture = data + lmmem0.skin_off + bmp0[6];
  if (!image_has_magic(picture)) return nullptr;
  const std::size_t extent = image_extent(picture, area);
  if (extent == 0) return nullptr;
  const std::int32_t size = image_size(picture);
  // The sign is tested before the cast, since a negative size would turn into a huge unsigned one.
  // The trailer has to fit as well, because trailer_i32 reads behind the picture without checking.
  if (size < 0 || static_cast<std::size_t>(size) + kImageTrailerBytes > area) return nullptr;
  return picture;
}

// Reads a trailer field at a byte offset; the picture must have come from cand_picture. The copy
// through memcpy avoids an unaligned read.
std::int32_t trailer_i32(const char* picture, int byte) {
  std::int32_t v = 0;
  std::memcpy(&v, picture + image_size(picture) + byte, sizeof v);
  return v;
}

// While the right-click menu's submenu is open it owns window3: the
// candidates, hidden by the open menu, must not hide it with them.
void unmap_candidate_window() {
  if (flag_menu1 != 0) return;
  if (display && window3) XUnmapWindow(display, window3);
}

// Widens the rectangle to at least the picture's size.
void widen_to_picture(const char* picture, RECT* rect) {
  // Only the right and bottom edges move, so the window's origin stays where the layout put it.
  if (!picture) return;
  if (rect->right - rect->left < image_width(picture)) rect->right = rect->left + image_width(picture);
  if (rect->bottom - rect->top < image_height(picture)) rect->bottom = rect->top + image_height(picture);
}

// Called before measuring and again before drawing: both must use the same font, or the measured
// widths would not fit the drawn text.
void select_list_font() { lmsetfont(is_long_text() ? 0 : 1); }

SIZE measure_gb(const std::string& gb) {
  SIZE s{0, 0};
  GetTextWH(gb.c_str(), static_cast<int>(gb.size()), &s);
  return s;
}

// First word of a text (up to a byte <= 0x20).
std::string first_word(const char* text, std::size_t size) {
  std::size_t n = 0;
  while (n < size && static_cast<unsigned char>(text[n]) > 0x20) ++n;
  return std::string(text, n);
}

void draw_panel(Drawable drawable, int width, int height) {
  XGCValues saved{};
  // The graphics context is shared, so its foreground is saved here and put back after the fill.
  XGetGCValues(display, HZServer_panelGC, GCForeground, &saved);
  XSetForeground(display, HZServer_panelGC, kPanelPixel);
  XFillRectangle(display, drawable, HZServer_panelGC, 0, 0, static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
  XSetForeground(display, HZServer_panelGC, saved.foreground);
  draw_button(display, drawable, HZServer_lightGC, HZServer_dimGC, 0, 0, width, height, false);
  draw_button(display, drawable, HZServer_lightGC, HZServer_dimGC, 2, 2, width - 2, height - 2, false);
}

void draw_background(Drawable drawable, const char* picture, int width, int height) {
  if (!is_long_text() && picture) {
    // A border outside 10 to width - 16 is replaced by 20. With a width of 100, a border of 84 is
    // kept and 85 becomes 20. The vertical border follows the same rule with 15 as its substitute.
    int border_x = trailer_i32(picture, 8);
    if (border_x < 10 || border_x >= width - 15) border_x = 20;
    int border_y = trailer_i32(picture, 20);
    if (border_y < 10 || border_y >= height - 15) border_y = 15;
    // When the picture cannot be drawn, control falls through to the plain panel, so the buffer
    // still gets a background.
    if (draw_frame_picture(drawable, imageGC, picture, width, height, border_x, border_y)) return;
  }
  draw_panel(drawable, width, height);
}

void draw_gb(XftDraw* draw, int x, int y, const std::string& gb, char* data) {
  TextOut2_b(draw, x, y, gb.c_str(), static_cast<int>(gb.size()), data);
}

void draw_candidate_list(XftDraw* draw, char* data, int line, int height) {
  if (lmmem0.uwb_off != 0) xs18hz(data + lmmem0.uwb_off + kExtAScratchOffset, data);
  const int count = static_cast<int>(lumo.page_count);
  const int top = getcompY() + line;
  // Spreads the rows over the height the list was given, but never closer than one line. For
  // example, with 5 rows, a list height of 140, getcompY() at 10 and a line of 22, the share is
  // 108 / 5 = 21, so 22 is used.
  const int step = std::max(line, (getCandY(18) - getcompY() - line) / std::max(count, 1));
  // With compcandbz at 1 the window stands above the composition window, so rows run from the
  // bottom up and the first candidate stays nearest to it.
  const bool upwards = compcandbz == 1;
  int y = upwards ? height - 10 : top;
  const bool wubi = szsj1.pinyin_mode != 1;
  const int keys = static_cast<int>(lumo.key_count);
  // Number of bytes dropped after each label. With two keys, "1:abX" is drawn as "1:X".
  const int hint_skip =
      (wubi && (szsj1.window_style == kStyleCandWindow || (fhbz == 0 && keys != 1))) ? keys : 0;
  for (int n = 0; n < count; ++n) {
    std::string item = candidate_draw_item(lumo.cand_line, n, hint_skip);
    if (pinyin_or_free_form()) {
      // Position in the whole candidate sequence, ten to a page: fys 2 and row 3 give 23. A
      // negative fys starts at pyczzs0, so every row then takes the later colour.
      const int index = fys >= 0 ? fys * 10 + n : pyczzs0 + n;
      SetTextColor(index < pyczzs0 ? kListColour : kLaterPinyinColour);
    }
    // The Extension A items are the last lm18hz1 rows of the page: with 5 rows and lm18hz1 at 2,
    // rows 3 and 4.
    if (lm18hz1 >= 1 && n >= count - lm18hz1) {
      // Without lm18hz0 the base makes the numbering start at 0 on the first such row: 2 - 5 + 3 =
      // 0, then 1.
      const int base = static_cast<int>(lm18hz0 != 0 ? lm18hz0 : lm18hz1 - count);
      const std::string ext = extension_a_item(item, base + n, data);
      TextOut1_b(draw, kTextX, y, ext.c_str(), static_cast<int>(ext.size()), data);
    } else {
      draw_gb(draw, kTextX, y, item, data);
    }
    y += upwards ? -step : step;
  }
}

void draw_page_marks(XftDraw* draw, char* data) {
  const int zoom = szsj1.window_zoom;
  int a = 14;
  if (zoom == 1 || zoom == 2) a = 0;
  else if (zoom >= 3 && zoom <= 5) a = -1;
  else if (zoom >= 6 && zoom <= 9) a = -2;
  // Rows drawn upwards need a lower baseline for the marks. With zoom 1 and a font of 20 the
  // offset is 0 + 20 + 10 + 10 = 40.
  if (compcandbz == 1) {
    a += szsj1.status_font_px + 10;
    if (szsj1.status_font_px <= 27) a += 10;
  }
  static const char kNext[] = "\xE2\x86\x92";  // →
  static const char kPrev[] = "\xE2\x86\x90";  // ←
  // Both marks are drawn as soon as either page exists; the one that leads nowhere is greyed.
  SetTextColor(lumo.next_page ? static_cast<int>(lmclersj0.arrow_colour) : kDisabledMarkColour);
  TextOut1_b(draw, rchp.left + 1, rchp.top + a, kNext, 3, data);
  SetTextColor(lumo.prev_page ? static_cast<int>(lmclersj0.arrow_colour) : kDisabledMarkColour);
  TextOut1_b(draw, rcfp.left + 1, rcfp.top + a, kPrev, 3, data);
}

void draw_single_prompt(XftDraw* draw, char* data) {
  if (szsj1.sentence_prompt != 0) {
    const std::string prompt = first_word(lumo.cand_line, sizeof lumo.cand_line) +
                               first_word(lumo.pred_tail, sizeof lumo.pred_tail);
    SetTextColor(static_cast<int>(lmclersj0.pending_colour));
    draw_gb(draw, kTextX, kTextY, prompt, data);
  }
  // Drawn second and at the same point, so the candidate covers its own part of the prompt and the
  // predicted tail stays visible in the pending colour.
  SetTextColor(static_cast<int>(lmclersj0.candidate_colour));
  const std::size_t n = strnlen(lumo.cand_line, sizeof lumo.cand_line);
  draw_gb(draw, kTextX, kTextY, std::string(lumo.cand_line, n), data);
}

void draw_long_text(XftDraw* draw, char* data, int line) {
  if (!hzcbuf) return;
  SetTextColor(0);
  int y = kTextY;
  const auto lines = long_text_lines(hzcbuf + kLongTextOffset, kHzcbufSize - kLongTextOffset);
  // dw2 is at least 1 for long text even when the buffer yields no line, so the smaller count
  // keeps the index inside the vector.
  const int count = std::min<int>(dw2, static_cast<int>(lines.size()));
  for (int i = 0; i < count; ++i) {
    draw_gb(draw, kLongTextX, y, lines[static_cast<std::size_t>(i)], data);
    y += line + 10;
  }
}

void draw_hover_marks(Drawable drawable) {
  // 8 stands for the previous-page box and 9 for the next-page box, the same rectangles
  // draw_page_marks uses.
  if (ggxsbz0 == 8) hx2(drawable, rcfp);
  else if (ggxsbz0 == 9) hx2(drawable, rchp);
  else if (ggxsbz0 == 11 && tsrc5.bottom > 0) hx2(drawable, tsrc5);
}

// The back buffer, kept between paints and made again on a size change.
Pixmap g_back = 0;
int g_back_w = 0;
int g_back_h = 0;

// Returns false when there is no pixmap to draw into. A new pixmap has undefined content, so each
// paint has to cover the background first.
bool ensure_back_buffer(int width, int height) {
  if (g_back && g_back_w == width && g_back_h == height) return true;
  if (g_back) XFreePixmap(display, g_back);
  // XCopyArea requires equal depths, so the buffer takes the screen's default depth, which also
  // matches the default visual given to Xft.
  g_back = XCreatePixmap(display, window3, static_cast<unsigned>(width), static_cast<unsigned>(height),
                         static_cast<unsigned>(DefaultDepth(display, screen_num)));
  // A failed creation records a size of 0, so the next paint tries again.
  g_back_w = g_back ? width : 0;
  g_back_h = g_back ? height : 0;
  return g_back != 0;
}

}  // namespace

// Extra pixels per row for a font size f. The uneven steps keep neighbouring sizes level: 15 + 7
// and 16 + 6 both give 22, 12 + 7 and 13 + 6 both give 19.
int cand_line_padding(int f) {
  if (f >= 24) return 7;
  if (f >= 16) return 6;
  if (f == 15) return 7;
  if (f >= 13) return 6;
  if (f == 12) return 7;
  return 8;
}

// Height of the list for the current page. A font of 16, a line of 20 and 5 candidates give 5 * 22
// + 10 = 120, or 130 in pinyin or free form; a single candidate gives 32 and is raised to 50. The
// page count must already be in range, as it is not checked here.
int getCandY(int line) {
  const int f = szsj1.status_font_px;
  const int l = std::max(f + cand_line_padding(f), line);
  int height = static_cast<int>(lumo.page_count) * l + 10;
  if (pinyin_or_free_form()) height += 10;
  return std::max(height, kMinHeight);
}

// Returns the item at the index with its label and all its words, or an empty string when the line
// has fewer items. From "1:ab cd 2:ef", index 0 gives "1:ab cd" and index 1 gives "2:ef".
std::string candidate_measure_item(const char* line, int index) {
  if (!line || index < 0) return {};
  const std::size_t end = strnlen(line, kMeasuredLineBytes);
  std::size_t p = 0;
  auto skip_blanks = [&] {
    while (p < end && static_cast<unsigned char>(line[p]) <= 0x20) ++p;
  };
  auto word_end = [&](std::size_t from) {
    while (from < end && static_cast<unsigned char>(line[from]) > 0x20) ++from;
    return from;
  };
  std::string item;
  for (int n = 0; n <= index; ++n) {
    skip_blanks();
    if (p >= end) return {};
    const std::size_t start = p;
    const char label = line[start];
    p = word_end(p);
    std::size_t stop = p;
    for (;;) {
      skip_blanks();
      if (p >= end) break;
      // A word opens the next item when it starts with the following label or has ':' as its
      // second byte; any other word still belongs to the current item.
      const bool next_item = line[p] == next_label(label) || (p + 1 < end && line[p + 1] == ':');
      if (next_item) break;
      p = word_end(p);
      // Moved only at the end of a word, so blanks before the next label are left out of the
      // width.
      stop = p;
    }
    if (n == index) item.assign(line + start, stop - start);
  }
  return item;
}

// Unlike the measuring variant, this keeps only the label and one word. With a skip of 2, index 1
// of "1:abX 2:cdY" gives "2:Y".
std::string candidate_draw_item(const char* line, int index, int hint_skip) {
  if (!line || index < 0) return {};
  const std::size_t end = strnlen(line, sizeof lumo.cand_line);
  std::size_t p = 0;
  std::string item;
  for (int n = 0; n <= index; ++n) {
    while (p < end && line[p] == ' ') ++p;
    if (p >= end) return {};
    item.assign(line + p, std::min<std::size_t>(2, end - p));  // the label and ':'
    // The skip counts bytes and does not stop at a blank, so it must not exceed the length of the
    // hint that follows the label.
    p = std::min(end, p + 2 + static_cast<std::size_t>(std::max(hint_skip, 0)));
    const std::size_t start = p;
    while (p < end && static_cast<unsigned char>(line[p]) > 0x20) ++p;
    item.append(line + start, p - start);
  }
  return item;
}

// Splits at control bytes and at the line limit. A run of control bytes is one break, so "a\n\nb"
// gives two lines, while a leading break gives an empty first line.
std::vector<std::string> long_text_lines(const char* text, std::size_t size) {
  std::vector<std::string> lines;
  if (!text) return lines;
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  const std::size_t end = strnlen(text, size);
  std::size_t p = 0;
  while (p < end) {
    std::string line;
    // The length is tested before appending and a GB pair is added whole, so a line can exceed the
    // limit by one byte but never splits a character.
    while (p < end && t[p] > 31 && line.size() < static_cast<std::size_t>(kLongTextLineBytes)) {
      const std::size_t n = gb_pair_at(t + p, end - p) ? 2 : 1;
      line.append(text + p, n);
      p += n;
    }
    while (p < end && t[p] >= 1 && t[p] <= 31) ++p;
    lines.push_back(std::move(line));
  }
  return lines;
}

// Proposes a place beside the composition window, pulled left to stay within the right edge. With
// an edge at 1920 and a width of 300, x 1800 becomes 1620. A null size counts as width 0.
void GetCandPosFromCompWnd(SIZE* size) {
  const int width = size ? size->cx : 0;
  int x = comprc.left;
  // Above the composition window this is provisional: PaintCandWindow0 sets the real top once the
  // final height is known.
  const int y = compcandbz == 1 ? comprc.top - 2 : comprc.bottom + 5;
  if (screenzs == 2 && ckwz.x <= screenx1) {
    if (x + width > screenx1) x = screenx1 - width;
  } else if (x + width > screen_w) {
    x = screen_w - width;
  }
  uiCandpt[0] = x;
  uiCandpt[1] = y;
}

// Returns 0, before touching any shared state, when the style shows no candidate window and there
// is no long text; otherwise fills the globals and the rectangle and returns 1.
int layout_candidate_window(const CandMeasure& m, RECT* rect) {
  const int style = szsj1.window_style;
  if ((style == 2 || style == 4) && dw1 <= 1) return 0;
  dw2 = 0;
  // Has to come before getCandY, which multiplies by this count.
  if (lumo.page_count < 0 || lumo.page_count > 10) lumo.page_count = 0;
  const int line = m.char_h + cand_line_padding(szsj1.status_font_px);
  int width = std::max(m.widest + kListWidthMargin, kMinListWidth);
  int height = getCandY(line);
  SIZE size{width, height};
  GetCandPosFromCompWnd(&size);
  int x = uiCandpt[0];
  int y = uiCandpt[1];

  if (style <= kLastStatusBarStyle || dw1 > 0) {
    // Without long text, styles 0 and 1 get only a small rectangle at the status bar, which the
    // minimums below raise to 80 by 50.
    if (dw1 <= 0) {
      x = ckwz.x;
      y = ckwz.y;
      width = 10;
      height = 10;
    } else {
      const auto lines =
          hzcbuf ? long_text_lines(hzcbuf + kLongTextOffset, kHzcbufSize - kLongTextOffset) : std::vector<std::string>{};
      dw2 = std::max<int>(1, static_cast<int>(lines.size()));
      const int c = lmclersj0.font_class;
      width = (c >= 14 ? 900 : c >= 9 ? 750 : 600) + 200 * qvckbli;
      const int line_height = std::max(getckbli(12), 25);
      // The least height is taken before placing, so the window keeps its
      // 10 pixels above the status bar.
      height = std::max(dw2 * line_height + 10, kMinHeight);
      if (screenzs == 2) {
        // On the second monitor screenx2 serves as its width: with screenx1 1920, screenx2 1280
        // and a width of 800, x is 1920 + 240 = 2160.
        x = ckwz.x <= screenx1 ? (screenx1 - width) / 2 : screenx1 + (screenx2 - width) / 2;
      } else {
        x = std::max((screen_w - width) / 2, 0);
      }
      // With the bar at 1040 and a height of 110 the top is 920. When there is no room above the
      // bar, the window starts 10 pixels from the top of the screen.
      y = ckwz.y > height + 10 ? ckwz.y - (height + 10) : 10;
    }
  }
  // Replaces the list height for a lone prompt; the minimum applied next then settles it at 50.
  if (single_prompt_candidate() && dw1 <= 0) height = kSinglePromptHeight;
  width = std::max(width, kMinWidth);
  height = std::max(height, kMinHeight);

  // Done after the height is final, since the boxes hang from the bottom edge. With a height of
  // 140 and 16-pixel characters the previous-page box is {5, 121, 21, 139}. With no other page the
  // boxes keep their former values.
  if (style == kStyleCandWindow && lumo.page_count > 0 && (lumo.prev_page || lumo.next_page)) {
    const int mark = (m.char_w < 16 || m.char_w > 80) ? 16 : m.char_w;
    const int top = compcandbz == 1 ? 1 : height - 19;
    rcfp = RECT{5, top, 5 + mark, top + mark + 2};
    rchp = RECT{35, top, 35 + mark, top + mark + 2};
  }
  uiCandpt[0] = x;
  uiCandpt[1] = y;
  uiCandpt0[0] = width;
  uiCandpt0[1] = height;
  if (rect) *rect = RECT{x, y, x + width, y + height};
  return 1;
}

// Moves nothing on screen: it measures the page's items and hands the widest to
// layout_candidate_window, whose result it returns.
int MoveCandWindow(char* /*data*/, RECT* rect) {
  const int style = szsj1.window_style;
  if ((style == 2 || style == 4) && dw1 <= 1) return 0;
  select_list_font();
  CandMeasure m;
  const SIZE cjk = measure_gb(kCjkSample);
  m.char_w = cjk.cx;
  m.char_h = cjk.cy;
  // Limited here as well, because the layout corrects the shared count only after this loop has
  // used it.
  const int count = (lumo.page_count < 0 || lumo.page_count > 10) ? 0 : static_cast<int>(lumo.page_count);
  // The prompt is drawn with its predicted tail, so the tail has to be part of the measured width.
  const bool with_tail = pinyin_or_free_form() && szsj1.sentence_prompt == 1 && pyxg1 == 0 && hzcs == 1;
  for (int n = 0; n < count; ++n) {
    std::string item = candidate_measure_item(lumo.cand_line, n);
    if (with_tail) item += std::string(lumo.pred_tail, strnlen(lumo.pred_tail, sizeof lumo.pred_tail));
    m.widest = std::max(m.widest, static_cast<int>(measure_gb(item).cx));
  }
  return layout_candidate_window(m, rect);
}

void PaintCandWindow(char* data) {
  if (!display || !window3) return;
  if (lumo.key_count == 0) {
    unmap_candidate_window();
    return;
  }
  RECT rect{};
  if (MoveCandWindow(data, &rect) == 0) {
    unmap_candidate_window();
    return;
  }
  // The picture's own size is the window's least size; taking it here makes
  // the back buffer as large as what is drawn into it.
  widen_to_picture(cand_picture(data), &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // Keeps the sizes positive and bounded before they are cast to unsigned and used to create the
  // pixmap.
  if (width <= 1 || width > kMaxCandWidth || height <= 1 || height > kMaxCandHeight) {
    unmap_candidate_window();
    return;
  }
  if (!ensure_back_buffer(width, height)) {
    log_error("candidate window: no back buffer");
    return;
  }
  const int screen = screen_num;
  // Made anew for each paint, since ensure_back_buffer may have replaced the pixmap it draws on.
  XftDraw* draw = XftDrawCreate(display, g_back, DefaultVisual(display, screen), DefaultColormap(display, screen));
  const int drew = PaintCandWindow0(data, g_back, &rect, 1, draw);
  if (draw) XftDrawDestroy(draw);
  if (drew) {
    // The copy follows PaintCandWindow0, which maps the window: output to an unmapped window would
    // be lost.
    XCopyArea(display, g_back, window3, HZServer_normalGC, 0, 0, static_cast<unsigned>(rect.right - rect.left),
              static_cast<unsigned>(rect.bottom - rect.top), 0, 0);
    XSync(display, False);
  } else {
    unmap_candidate_window();
  }
}

// Returns 1 only after drawing. The rectangle is both input and output: it may be widened to the
// picture and moved above the composition window.
int PaintCandWindow0(char* data, Drawable drawable, RECT* rect, int /*mode*/, XftDraw* draw) {
  if (!data || !rect) return 0;
  isqvtime(0, 2, kCandidatePaintGapMs);
  if (!display || !drawable || !HZServer_normalGC) {
    wlmdbg("PaintCandWindowERR--win=" + std::to_string(window3));
    return 0;
  }
  const int style = szsj1.window_style;
  // Long text lifts only the style condition; an empty page or an empty key count hides it too.
  const bool hide = ((style == 2 || style == 4) && dw1 <= 1) || flag_menu0 != 0 || flag_menu1 != 0 ||
                    fzglbz != 0 || szsj1.english_mode == 1 || lumo.page_count <= 0 || lumo.key_count == 0;
  if (hide) {
    unmap_candidate_window();
    return 0;
  }
  select_list_font();
  const char* picture = cand_picture(data);
  widen_to_picture(picture, rect);
  int width = rect->right - rect->left;
  int height = rect->bottom - rect->top;
  // The top is worked out from the widened height, so the gap stays 5 pixels: a composition top of
  // 500 and a height of 140 give 355.
  if (compcandbz == 1) {
    rect->top = comprc.top - height - 5;
    rect->bottom = rect->top + height;
  }
  XMapRaised(display, window3);
  if (compcandbz == 1) XMoveResizeWindow(display, window3, rect->left, -height, 1, 1);
  XMoveResizeWindow(display, window3, rect->left, rect->top, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XRaiseWindow(display, window3);

  draw_background(drawable, picture, width, height);

  const int line = measure_gb(kCjkSample).cy + 2;
  SetTextColor(0);
  if (dw1 < 2) {
    // This colour holds for rows that set none themselves; in pinyin or free form
    // draw_candidate_list chooses one per row.
    SetTextColor(pyxg1 != 0 ? static_cast<int>(lmclersj0.highlight_colour) : kListColour);
    if (!single_prompt_candidate()) {
      draw_candidate_list(draw, data, line, height);
      // The same condition under which the layout set the boxes, so the marks are not drawn at
      // stale places.
      if (style == kStyleCandWindow && lumo.page_count > 0 && (lumo.prev_page || lumo.next_page)) {
        draw_page_marks(draw, data);
      }
    } else {
      draw_single_prompt(draw, data);
    }
  } else {
    draw_long_text(draw, data, line);
  }
  // Comes last so that the marks lie on top of the background and the text.
  draw_hover_marks(drawable);
  return 1;
}

// Returns 1 for the events it deals with, and also for null arguments; 0 leaves any other event to
// the caller.
int procwindow3(XEvent* event, char* data) {
  if (!data || !event) return 1;
  switch (event->type) {
    case ButtonPress:
      return 1;
    case MotionNotify:
      // Pointer movement over the window takes it off the screen.
      unmap_candidate_window();
      return 1;
    case Expose:
      // With no keys entered PaintCandWindow goes straight to unmapping, so exposing a leftover
      // window hides it.
      if (lumo.key_count == 0) PaintCandWindow(data);
      return 1;
    default:
      return 0;
  }
}

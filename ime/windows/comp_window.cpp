// The composition window: placement next to the caret, the grow-only size of
// one composition, the off-screen paint and the frame.
#include "ime/windows/comp_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/common.h"
#include "common/encoding.h"
#include "common/settings.h"
#include "ime/windows/comp_text.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/candidate_paging.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/windows/event_dispatch.h"
#include "ime/drawing/images.h"
#include "ime/service/key_service_commands.h"
#include "ime/display/screen_geometry.h"
#include "ime/windows/skins.h"
#include "ime/windows/status_window.h"
#include "ime/windows/status_layout.h"
#include "ime/drawing/text_draw.h"
#include "ime/windows/window_handlers.h"
#include "ime/display/x_display.h"

// Places, sizes and paints window2. PaintCompWindow runs PaintCompWindow0 twice: pass 3 measures,
// places and maps the window, then pass 0 draws into buffer2, which is copied to the window. In
// pass 3 MoveCompWindow collects the global state into a CompPlaceInput, place_comp_window
// computes the rectangle, and comp_window_size lets it only grow during one composition. The order
// matters, since the drawing relies on hzh0, which the placement measures. procwindow2 repaints or
// hides the window on X events.
RECT comprc{0, 0, 0, 0};
std::int32_t compcandbz = 0;
std::int32_t ckw0 = 0, ckh0 = 0;
std::int32_t ckx4 = 0;
std::int32_t hzh0 = 0;
std::int32_t gbx1 = 0, gby1 = 0;
std::int32_t gbx2 = 0;

namespace {

constexpr int kStyleBox = 2;
constexpr int kStyleCompLine = 3;
// The style-3 text x offset.
constexpr int kStyle3TextX = 8;
constexpr int kFrameBorder = 10;
// "说" and "所有符号，翻页选取。" in GB.
constexpr char kSample[] = "\xCB\xB5";
constexpr char kSymbolHint[] = "\xCB\xF9\xD3\xD0\xB7\xFB\xBA\xC5\xA3\xAC\xB7\xAD\xD2\xB3\xD1\xA1\xC8\xA1\xA1\xA3";
constexpr int kGrey = 0x666666;
constexpr int kWhite = 0xFFFFFF;

// The back buffer and the size it was made for. It is kept between paints and replaced only when
// the window size changes.
Pixmap buffer2 = 0;
int last_w2 = 0, last_h2 = 0;
// What carries over between placements, and whether the last one was fresh.
CompPlaceState g_place;
// Written by MoveCompWindow and read right after it by PaintCompWindow0, where it decides whether
// the kept size is reset and the window is moved.
bool g_fresh = false;

bool hover_hint(int hover) { return hover >= 1 && hover <= 7; }

// The hovered bar element whose hint this window shows: a button without a
// hint (the data manager's) shows nothing here, not an empty box.
int shown_hover() {
  const int element = ggxsbz0;
  return hover_hint(element) && !hover_has_text(element) ? 0 : element;
}

std::string_view bounded(const char* text, std::size_t capacity) {
  return std::string_view(text, ::strnlen(text, capacity));
}

// The box picture ("lmbmpsx7.bmp") and the frame picture ("lmbmpsx6.bmp").
const char* skin_picture(char* data, std::size_t offset) {
  if (!data || lmmem0.skin_off == 0) return nullptr;
  return data + lmmem0.skin_off + offset;
}
const char* box_picture(char* data) { return skin_picture(data, skin_area::kCompPicture); }
const char* frame_picture(char* data) { return skin_picture(data, skin_area::kCandPicture); }

// x of the box picture's layout trailer entry, or `fallback` outside lo..hi.
int trailer_x(const char* picture, std::size_t area, int entry, int lo, int hi, int fallback) {
  // Entries are 8 bytes apart and start right behind the image data, with x in the first four
  // bytes. The whole trailer must lie inside the area before it is read, and memcpy copes with an
  // unaligned picture.
  const std::size_t extent = image_extent(picture, area);
  if (extent == 0 || extent + kImageTrailerBytes > area) return fallback;
  std::int32_t x = 0;
  std::memcpy(&x, picture + extent + 8 * entry, sizeof x);
  return (x >= lo && x <= hi) ? x : fallback;
}

// Gate for both passes: the style must be above 1, English mode off and neither flag_menu0 nor
// flag_szsj set. The picture check comes last because PaintCompWindow0 takes the box picture's
// height right afterwards.
bool window_allowed(char* data) {
  const int style = szsj1.window_style;
  if (style <= 1 || szsj1.english_mode == 1 || !data) return false;
  if (flag_menu0 != 0 || flag_szsj != 0) return false;
  return image_has_magic(box_picture(data));
}

bool pinyin_like() { return szsj1.pinyin_mode == 1 || fywbbz == 1; }

}  // namespace

// Level 0 gives 1000 pixels and level 4 gives 3000; levels outside 0 to 4 are clamped.
int comp_width_cap(int size_level) { return 1000 + 500 * std::clamp(size_level, 0, 4); }

// Shifts x left until the window ends at the right edge of the monitor that holds the status bar:
// x 1800 and width 300 on a 1920 pixel screen give 1620. A window wider than the screen gets a
// negative x, which place_comp_window later raises to 2.
int gettswz(int x, int width) {
  int right = screenzs == 2 ? screenx1 : screen_w;
  if (screenzs == 2 && ckwz.x > screenx1) right = screenx1 + screenx2;
  if (x + width > right) x = right - width;
  return x;
}

// Works in three steps: a width and a provisional height from the content, a position beside the
// caret or the status bar, then the final row height. Except for gettswz, which reads the screen
// globals itself, it depends only on `in` and `st`. English mode returns the default placement and
// leaves `st` alone.
CompPlacement place_comp_window(const CompPlaceInput& in, CompPlaceState& st) {
  CompPlacement out;
  if (in.english) return out;
  int W = in.screen_w, H = in.screen_h;
  const bool second = in.monitors == 2 && in.status.x > in.screenx1;
  if (in.monitors == 2) {
    if (second) {
      H = in.screeny2;
    } else {
      H = in.screeny1;
      W = in.screenx1;
    }
  }
  const int M = comp_width_cap(in.size_level);
  const int U = in.sample.cx;
  const int unit_h = in.sample.cy;
  const bool style3 = in.style == kStyleCompLine;
  const bool composing = in.key_count > 0;
  int x = 0, y = 0, w = 1, height = 0;
  bool to_final = false;
  const bool hover = hover_hint(in.hover);
  if (hover) {
    w = std::max(in.hover_text.cx + 15, 220);
    height = std::max(in.hover_text.cy + 30, 40);
    x = in.status.x + in.status_w - 80;
    if (x + w > W) x = W - w;
    // The hint goes above the status bar when the bar is at least 80 pixels down the screen,
    // otherwise 5 pixels below it.
    y = in.status.y > 79 ? in.status.y - in.lift - 50 : in.status.y + in.status_h + 5;
  } else {
    int P = 0;
    bool box = !style3;
    // Style 3 has one row, so its width comes from whatever that row shows. P is how far a
    // prediction is later shifted right: the width of the text just put out, or 1 for a hint.
    if (style3) {
      if (!composing) {
        if (in.has_hint) {
          w = in.hint_w;
          P = 1;
        } else if (in.has_tail) {
          w = in.tail_w;
          P = in.out_w;
        } else if (!in.symbol_page) {
          to_final = true;  // nothing to show: width 1 hides it
        }
      } else if (!in.pinyin_like) {
        w = in.keys_w + (in.has_tail ? 15 : 0);
      } else {
        w = std::min(in.tail_w + 10 + in.spell_w, M);
      }
      if (!to_final) w += 8;
    }
    if (!to_final) {
      if (box) {
        if (in.symbol_page) {
          w = 200;
          out.symbol_hint = true;
        } else if (composing || !in.has_hint) {
          int keys = in.keys_w;
          // The tail is counted only with the caret at the end of the keys, with 10 pixels between
          // the two.
          if (in.caret_at_end && in.has_tail) keys += in.tail_w + 10;
          w = std::max(keys, in.cand_w);
        } else {
          w = std::max(in.hint_w, in.tail_w);
        }
        if (in.page_count > 1) w = std::max(w, in.cand_w);
        // The upper limit is applied last, but it is at least 1000 and so never undercuts the
        // minimum of 200. A content width of 150 gives 200, and 400 gives 420.
        w = std::min(std::max(w + 20, 200), M);
        height = in.font_class < 9 ? 50 : in.font_class < 14 ? 60 : 70;
        height = std::max(height, 2 * (unit_h + 5));
        out.box_width = w;
      } else {
        w += 50;
      }
      // Next to the caret.
      if (in.caret.x > 0) {
        st.gbx1 = in.caret.x;
        st.gby1 = in.caret.y + 5;
      }
      x = st.gbx1 - 10;
      y = st.gby1 - 5;
      w = std::max(w, 220);
      if (x + w > W) x = W - w;
      height = std::max(height, unit_h);
      // On screen vertically.
      if (style3) {
        const int g = in.status_font_px;
        // L is the height kept free below the window in style 3: 253 pixels for a status font of
        // 16.
        const int L = g < 12 ? 200 : 11 * g + 77;
        // Flips the window above the caret when it is in the lower half and the space below is too
        // small. With H 1080, y 800, height 20 and g 16, 800 + 20 + 253 + 49 is 1122, so it flips:
        // r is 20, t is 36 + 15 = 51, and y drops by 91 to 709. compcandbz records the flip.
        if (y > H / 2 && y + height + L + 49 >= H) {
          if (in.follow_cursor) {
            const int r = height <= 11 ? g : height;
            int t = g + 20;
            if (g <= 14) t += 20;
            else if (g <= 19) t += 15;
            else if (g <= 25) t += 10;
            else if (g <= 29) t += 5;
            else if (g >= 35) t -= 5;
            y -= 2 * r + t;
            out.compcandbz = 1;
          } else {
            y = H - height - L;
          }
        }
      } else if (y + height >= H - height - 9) {
        y -= 2 * height + (in.screen_bl > 100 ? 50 : 20);
      }
      // A prediction starts behind the text just put out, so x moves right by P and is then fitted
      // to the screen edge again.
      if (style3 && in.has_tail && !composing && in.follow_cursor) x = gettswz(x + P, w);
      if (style3 && composing && !in.pinyin_like && !in.free_form && in.fhbz < 2 && !in.symbol_page) {
        // Typed codes in style 3 get a narrow window. w is at least 220 here, so the cap always
        // takes effect: font class 12 gives 70, and with size_level above 0 and a sample character
        // 16 wide it becomes 64.
        const int cap = in.font_class < 9 ? 60 : in.font_class < 12 ? 65 : in.font_class < 14 ? 70 : 80;
        w = std::min(w, cap);
        if (in.size_level > 0) w = std::min(w, 4 * U);
      }
      // The first placement of a composition fixes x in gbx2, and later ones reuse it, so the
      // window does not slide sideways as its text grows. Without keys every placement is fresh,
      // and st.placed is cleared so that the next composition starts anew.
      out.fresh = !composing || !st.placed || st.placed_for != in.composition;
      if (out.fresh) {
        st.gbx2 = x;
        st.placed = composing;
        st.placed_for = in.composition;
      } else {
        x = st.gbx2;
      }
    }
  }
  // With follow_cursor off, the caret position computed above is replaced by a fixed x and a y
  // relative to the status bar. compcandbz is cleared because nothing was flipped around a caret.
  if (!in.follow_cursor && !hover && !to_final) {
    if (style3) {
      x = 160;
      y = in.status.y > 400 ? in.status.y - 280 : in.status.y + 40;
    } else {
      x = 80;
      y = in.status.y > 150 ? in.status.y - 100 : in.status.y + 40;
    }
    if (second) x += in.screenx1;
    out.compcandbz = 0;
  }
  // The height used so far served only the vertical placement. The rectangle gets the height of
  // one row, 44 for a character height of 24, and comp_window_size doubles it for the two-row
  // styles.
  height = std::max(unit_h + 20, 30);
  x = std::max(x, 2);
  out.rect = RECT{x, y, x + w, y + height};
  out.shown = true;
  return out;
}

CompSize comp_window_size(int style, int hover, bool fresh, int w, int h, std::int32_t& kept_w,
                          std::int32_t& kept_h) {
  // Box styles have two rows, but a hover hint uses just one, so its height is not doubled.
  if (style != kStyleCompLine && !hover_hint(hover)) h *= 2;
  if (fresh) kept_w = kept_h = 0;
  // Each dimension grows by itself: 300 x 88 kept and 250 x 100 asked for give 300 x 100. A fresh
  // placement has zeroed both, so it takes the new size as it is.
  if (w > kept_w || h > kept_h) {
    kept_w = std::max(kept_w, w);
    kept_h = std::max(kept_h, h);
  }
  return CompSize{kept_w, kept_h};
}

// Returns 0 without touching `rect` when nothing is to be shown. `lift` only affects the position
// of a hover hint.
int MoveCompWindow(char* data, RECT* rect, int lift) {
  if (!rect) return 0;
  CompPlaceInput in;
  in.style = szsj1.window_style;
  in.english = szsj1.english_mode == 1;
  in.follow_cursor = szsj1.follow_cursor != 0;
  in.status_font_px = szsj1.status_font_px;
  in.font_class = lmclersj0.font_class;
  in.size_level = qvckbli;
  in.screen_w = screen_w;
  in.screen_h = screen_h;
  in.monitors = screenzs;
  in.screenx1 = screenx1;
  in.screeny1 = screeny1;
  in.screeny2 = screeny2;
  in.screen_bl = screen_bl;
  in.status = ckwz;
  in.status_w = xStatusWi;
  in.status_h = yStatusHi;
  in.caret = uicomppt;
  in.hover = shown_hover();
  if (hover_hint(in.hover)) {
    // The hint the last status paint left for this window to show.
    const std::string_view hint = bounded(txtbuf0, kTxtbuf0Size);
    lmsetfont(1);
    GetTextExtentExPointA(hint.data(), static_cast<int>(hint.size()), &in.hover_text);
  }
  in.lift = lift;
  in.key_count = static_cast<int>(lumo.key_count);
  in.composition = composition_serial.load();
  in.caret_at_end = pygbwz >= lumo.key_count;
  in.page_count = static_cast<int>(lumo.page_count);
  in.symbol_page = sfhbz == 1;
  in.pinyin_like = pinyin_like();
  in.free_form = fywbbz == 1;
  in.fhbz = fhbz;
  in.has_hint = lumo.hint[0] != '\0';
  in.has_tail = lumo.pred_tail[0] != '\0';
  // The font must be selected before the measurements below, or the widths would not match the
  // text drawn later in font 1. The sample character's height also becomes hzh0, the row height
  // that the caret and the baselines are computed from.
  lmsetfont(1);
  GetTextExtentExPointA(kSample, 2, &in.sample);
  hzh0 = in.sample.cy;
  in.keys_w = text_width(bounded(lumo.keys, sizeof lumo.keys).substr(0, static_cast<std::size_t>(std::max(in.key_count, 0))));
  in.tail_w = text_width(bounded(lumo.pred_tail, sizeof lumo.pred_tail));
  in.out_w = text_width(bounded(lumo.out_text, sizeof lumo.out_text));
  in.hint_w = text_width(bounded(lumo.hint, sizeof lumo.hint));
  in.cand_w = text_width(bounded(lumo.cand_line, sizeof lumo.cand_line));
  // The spelling is built here just for its width; draw_first_row builds it again to get the caret
  // position.
  if (in.key_count > 0 && in.pinyin_like) {
    getpyxs(spqpyxs, sizeof spqpyxs);
    in.spell_w = text_width(bounded(spqpyxs, sizeof spqpyxs));
  }
  (void)data;
  // The anchors live in the globals and are loaded into g_place before each placement, then stored
  // back even when nothing is shown. The record of which composition was placed stays in g_place
  // alone.
  g_place.gbx1 = gbx1;
  g_place.gby1 = gby1;
  g_place.gbx2 = gbx2;
  const CompPlacement placed = place_comp_window(in, g_place);
  gbx1 = g_place.gbx1;
  gby1 = g_place.gby1;
  gbx2 = g_place.gbx2;
  g_fresh = placed.fresh;
  if (!placed.shown) return 0;
  compcandbz = placed.compcandbz;
  if (placed.box_width > 0) ckx4 = placed.box_width;
  if (placed.symbol_hint) bounded_copy(lumo.hint, sizeof lumo.hint, gb_to_utf8(kSymbolHint));
  *rect = placed.rect;
  comprc = placed.rect;
  return 1;
}

// Builds the frame from a picture with 10 pixel borders: the edges and the middle are repeated to
// fill the window, and the corners are copied once. Sides and corners come last so that they cover
// tiles that ran into them.
void xssrffk(Drawable drawable, const char* skin, int width, int height) {
  if (!skin || !image_has_magic(skin) || image_extent(skin) == 0) return;
  const int C = image_width(skin);
  const int D = image_height(skin);
  const int b = kFrameBorder;
  auto copy = [&](int sx, int sy, int w, int h, int x, int y) {
    lmxsbmp(drawable, imageGC, 0, x, y, skin, sx, sy, w, h);
  };
  // From 21 pixels on, at least one column is left between the borders. A narrower picture would
  // give a tile of 0 or less and the loop would not advance. A picture 120 wide has tiles of 100,
  // placed at x 0, 100 and 200 in a window 250 wide.
  if (C >= 21) {
    const int tile = C - 2 * b;
    for (int x = 0; x < width; x += tile) {
      copy(b, 0, tile, b, x, 0);
      copy(b, D - b, tile, b, x, height - b);
      if (D - 2 * b > 0) {
        for (int y = b; y < height - b; y += D - 2 * b) copy(b, b, tile, D - 2 * b, x, y);
      }
    }
  }
  if (D - 2 * b > 0) {
    for (int y = b; y < height - b; y += D - 2 * b) {
      copy(0, b, b, D - 2 * b, 0, y);
      copy(C - b, b, b, D - 2 * b, width - b, y);
    }
  }
  copy(0, 0, b, b, 0, 0);
  copy(C - b, 0, b, b, width - b, 0);
  copy(0, D - b, b, b, 0, height - b);
  copy(C - b, D - b, b, b, width - b, height - b);
}

namespace {

void draw_text(XftDraw* draw, int x, int y, std::string_view text, int colour, char* data) {
  if (text.empty()) return;
  SetTextColor(colour);
  // The copy supplies the terminator that a string_view does not have.
  const std::string s(text);
  TextOut1_b(draw, x, y, s.c_str(), static_cast<int>(s.size()), data);
}

// A text cut to the room left in the window, on character boundaries.
std::string fitted(std::string_view text, int x) { return fit_text(text, std::max(ckx4 - x - 4, 0)); }

// A one-pixel line just right of x. Filled, not drawn as a line: the normal
// context's lines are 6 pixels wide (and dashed), which made the caret a
// block over the last typed letter.
void draw_caret(Drawable drawable, int x, int baseline) {
  if (!HZServer_normalGC || hzh0 < 1) return;
  // The bar is as tall as a character and reaches just below the baseline: baseline 40 and hzh0 20
  // fill rows 22 to 41.
  XFillRectangle(display, drawable, HZServer_normalGC, x + 1, baseline - hzh0 + 2, 1, static_cast<unsigned>(hzh0));
}

void draw_candidate_row(XftDraw* draw, int x, int y, char* data) {
  const std::string line = fitted(bounded(lumo.cand_line, sizeof lumo.cand_line), x);
  const int cand = static_cast<int>(lmclersj0.candidate_colour);
  // A single Pinyin candidate is drawn in one colour. If the caret stands inside the keys, one
  // character is then overdrawn in white.
  if (pinyin_like() && lumo.page_count == 1 && pyxg1 == 0) {
    draw_text(draw, x, y, line, cand, data);
    if (pygbwz < lumo.key_count && fys == 0 && fhbz < 2 && sfhbz == 0 && gbt1 >= 0) {
      // Skips the two bytes of the label and two for each character before it: gbt1 1 gives bytes
      // 4 and 5, the second character. The check below leaves the mark out if the fitted line was
      // cut before it.
      const std::size_t at = 2 + 2 * static_cast<std::size_t>(gbt1);
      if (at + 2 <= line.size()) {
        const int dx = text_width(line.data(), static_cast<int>(at));
        draw_text(draw, x + dx, y, std::string_view(line).substr(at, 2), kWhite, data);
      }
    }
    return;
  }
  if (pinyin_like()) {
    // The whole line is drawn in grey first, then the phrase part again at the same place in the
    // candidate colour. getspzccd counts in the uncut line, so its result is limited to the fitted
    // one.
    draw_text(draw, x, y, line, kGrey, data);
    const std::size_t phrases = std::min<std::size_t>(static_cast<std::size_t>(getspzccd(lumo.cand_line)), line.size());
    draw_text(draw, x, y, std::string_view(line).substr(0, cut_on_char_boundary(line, phrases)), cand, data);
    return;
  }
  // Extension-A candidates on the page: xs18hz splits the line, part 1 is drawn as GB text and the
  // rest as UTF-16 directly behind it.
  if (lm18hz1 > 0 && lmmem0.uwb_off != 0) {
    char* scratch = data + lmmem0.uwb_off + kExtAScratchOffset;
    xs18hz(scratch, data);
    SetTextColor(cand);
    const std::string part1 = fitted(bounded(scratch, kExtAPartSize), x);
    TextOut2_b(draw, x, y, part1.c_str(), static_cast<int>(part1.size()), data);
    char plain[kExtAPartSize * 2] = {};
    // The start of the UTF-16 part is measured on the text that lmgbtogb makes of part 1, not on
    // part 1 itself.
    lmgbtogb(part1.c_str(), plain);
    const int dx = text_width(bounded(plain, sizeof plain));
    std::uint16_t units[kExtAUtf16Units];
    std::memcpy(units, scratch + kExtAUtf16, sizeof units);
    // Forces an end inside the array, whatever the scratch area holds.
    units[kExtAUtf16Units - 1] = 0;
    TextOutW_b(draw, x + dx, y, units, 0, data);
    return;
  }
  draw_text(draw, x, y, line, cand, data);
}

void draw_symbol_grid(XftDraw* draw, int x, int y, char* data) {
  const std::string_view line = bounded(lumo.cand_line, sizeof lumo.cand_line);
  for (std::size_t i = 0; i < 10; ++i) {
    // Each cell takes 5 bytes: a two-byte label, a two-byte symbol and one byte that is not drawn.
    // Cell 3 reads bytes 15 to 18 and is drawn at x + 135, its symbol 18 pixels further. Cells
    // that are cut short or start with a blank or control byte are skipped.
    const std::size_t at = 5 * i;
    if (at + 4 > line.size() || static_cast<unsigned char>(line[at]) <= 0x20) continue;
    draw_text(draw, x + 45 * static_cast<int>(i), y, line.substr(at, 2), static_cast<int>(lmclersj0.pending_colour), data);
    draw_text(draw, x + 45 * static_cast<int>(i) + 18, y, line.substr(at + 2, 2),
              static_cast<int>(lmclersj0.candidate_colour), data);
  }
}

// Picks one content for the row: the hint in style 3, a prediction, the typed codes, or the Pinyin
// spelling with its caret and tail.
void draw_first_row(Drawable drawable, XftDraw* draw, int x, int y, char* data) {
  const bool composing = lumo.key_count > 0;
  const std::string_view tail = bounded(lumo.pred_tail, sizeof lumo.pred_tail);
  const std::string_view hint = bounded(lumo.hint, sizeof lumo.hint);
  const std::string_view keys =
      bounded(lumo.keys, sizeof lumo.keys).substr(0, static_cast<std::size_t>(std::max<std::int64_t>(lumo.key_count, 0)));
  if (!composing && szsj1.window_style == kStyleCompLine && !hint.empty() && tail.empty()) {
    draw_text(draw, x, y, fitted(hint, x), static_cast<int>(lmclersj0.hint_colour), data);
  } else if (!composing && !tail.empty()) {
    const std::string shown = fitted(tail, x);
    draw_text(draw, x, y, shown, static_cast<int>(fhbz >= 2 ? lmclersj0.highlight_colour : lmclersj0.pending_colour), data);
    std::size_t n = 0;
    // Finds the byte length of the first yjdhbz characters, which are then drawn again in the
    // candidate colour over the same text.
    for (std::int64_t c = 0; c < yjdhbz && n < shown.size(); ++c) n += std::max<std::size_t>(gb_char_len(shown, n), 1);
    draw_text(draw, x, y, std::string_view(shown).substr(0, std::min(n, shown.size())),
              static_cast<int>(lmclersj0.candidate_colour), data);
  } else if (!composing || !pinyin_like()) {
    const std::string shown = fitted(keys, x);
    draw_text(draw, x, y, shown, static_cast<int>(lmclersj0.code_colour), data);
    if (composing) draw_caret(drawable, x + text_width(shown) + 1, y);
  } else {
    const int caret = getpyxs(spqpyxs, sizeof spqpyxs);
    const std::string spelling = fitted(bounded(spqpyxs, sizeof spqpyxs), x);
    draw_text(draw, x, y, spelling, static_cast<int>(lmclersj0.code_colour), data);
    // A caret of 0 means that none is drawn. Its position is limited to the width of the spelling,
    // which may have been shortened to fit the window.
    if (caret > 0) draw_caret(drawable, x + std::min(caret, text_width(spelling)) + (caret > 1 ? 1 : 0), y);
    if (!tail.empty() && (pygbwz >= lumo.key_count || fhbz > 1)) {
      const int tx = x + text_width(spelling) + 5;
      draw_text(draw, tx, y, fitted(tail, tx), static_cast<int>(lmclersj0.pending_colour), data);
    }
  }
}

}  // namespace

// Pass 3 fills `rect` and sets up the window without drawing; any other pass expects that `rect`
// back and draws into `drawable`. Returns 0 when the window is not to be shown, 1 otherwise.
int PaintCompWindow0(char* data, Drawable drawable, RECT* rect, int pass, XftDraw* draw) {
  if (!rect || !window_allowed(data)) {
    if (display && window2) XUnmapWindow(display, window2);
    return 0;
  }
  const int style = szsj1.window_style;
  if (pass == 3) {
    const int lift = image_height(box_picture(data)) - getckbli(1);
    RECT placed{};
    if (!MoveCompWindow(data, &placed, lift)) return 0;
    const CompSize size = comp_window_size(style, shown_hover(), g_fresh, placed.right - placed.left,
                                           placed.bottom - placed.top, ckw0, ckh0);
    if (display && window2) {
      XMapRaised(display, window2);
      // Moved only on a fresh placement, so that the window stays put while a composition goes on
      // even if the computed y changes.
      if (g_fresh) XMoveWindow(display, window2, placed.left, placed.top);
      // X rejects a window of zero width or height, hence the minimum of 1.
      XResizeWindow(display, window2, static_cast<unsigned>(std::max(size.w, 1)),
                    static_cast<unsigned>(std::max(size.h, 1)));
      XRaiseWindow(display, window2);
    }
    *rect = RECT{placed.left, placed.top, placed.left + size.w, placed.top + size.h};
    return 1;
  }
  const int width = rect->right - rect->left;
  const int height = rect->bottom - rect->top;
  const int h = height - 2;
  // Sets the right limit that fitted() cuts texts to, so it must come before any text is drawn.
  ckx4 = width - 1;
  // v is the margin that centres a character in half the height. With h 86 and hzh0 24 it is 9,
  // which puts the baselines at 34 and 77.
  const int v = (h / 2 - hzh0) / 2;
  int x1 = kStyle3TextX, x2 = kStyle3TextX, y1 = 0, y2 = 0;
  const std::size_t box_area = skin_area::kCandPicture - skin_area::kCompPicture;
  if (style != kStyleCompLine) {
    y1 = h / 2 - v;
    y2 = h - v;
    x1 = trailer_x(box_picture(data), box_area, 9, 5, 100, 5);
    x2 = trailer_x(box_picture(data), box_area, 10, 5, 100, 5);
  } else {
    // Style 3 starts from the same baseline and moves it halfway to the bottom: h 42 and hzh0 24
    // give 22, then 32. A start value outside the window or within its top 4 pixels is replaced by
    // 15.
    y1 = h / 2 - v;
    if (y1 > h || y1 <= 4) y1 = 15;
    if ((h - y1) / 2 > 0) y1 += (h - y1) / 2;
  }
  // The frame fills the whole back buffer, so it has to be drawn before the hover mark and the
  // texts.
  xssrffk(drawable, frame_picture(data), width, height);
  lmsetfont(1);
  if (ggxsbz0 == 11 && tsrc5.bottom > tsrc5.top) hx2(drawable, tsrc5);
  if (hover_hint(shown_hover())) {
    // The status bar's hover hint, in the code colour on the first row.
    SetTextColor(static_cast<int>(lmclersj0.code_colour));
    showyhgl0(drawable, txtbuf0, x1, style == kStyleCompLine ? y1 : h - (h - hzh0) / 2, data, draw);
    return 1;
  }
  const bool composing = lumo.key_count > 0;
  // In the box styles the second row is drawn here: candidates while composing, otherwise the
  // symbol grid or the hint. The symbol page returns early because its hint already takes the
  // first row.
  if (style != kStyleCompLine) {
    if (composing) {
      draw_candidate_row(draw, x2, y2, data);
    } else if (sfhbz == 1) {
      draw_symbol_grid(draw, x2, y2, data);
      draw_text(draw, x1, y1, fitted(bounded(lumo.hint, sizeof lumo.hint), x1),
                static_cast<int>(lmclersj0.hint_colour), data);
      return 1;
    } else if (lumo.hint[0] != '\0') {
      draw_text(draw, x2, y2, fitted(bounded(lumo.hint, sizeof lumo.hint), x2),
                static_cast<int>(lmclersj0.hint_colour), data);
    }
  }
  draw_first_row(drawable, draw, x1, y1, data);
  return 1;
}

// Main entry for a repaint; the window is unmapped whenever either pass reports nothing to show or
// the size is out of range.
void PaintCompWindow(char* data) {
  if (!display || !window2) return;
  RECT rect{};
  if (PaintCompWindow0(data, 0, &rect, 3, nullptr) == 0) {
    XUnmapWindow(display, window2);
    return;
  }
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  // Bounds the back buffer to 2000 x 1500. A width still at 1, which place_comp_window gives when
  // style 3 has nothing to show, also ends here.
  if (w < 2 || w > 2000 || h < 2 || h > 1500) {
    XUnmapWindow(display, window2);
    return;
  }
  if (!buffer2 || last_w2 != w || last_h2 != h) {
    if (buffer2) XFreePixmap(display, buffer2);
    buffer2 = XCreatePixmap(display, window2, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            static_cast<unsigned>(DefaultDepth(display, screen_num)));
    last_w2 = w;
    last_h2 = h;
  }
  // Made anew for each paint because it is bound to buffer2, which may just have been replaced.
  XftDraw* draw = XftDrawCreate(display, buffer2, DefaultVisual(display, screen_num),
                                DefaultColormap(display, screen_num));
  const int painted = PaintCompWindow0(data, buffer2, &rect, 0, draw);
  if (draw) XftDrawDestroy(draw);
  if (painted == 1) {
    // The finished picture reaches the window in one copy, so the steps of the drawing are not
    // seen.
    XCopyArea(display, buffer2, window2, HZServer_normalGC, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
              0, 0);
    XSync(display, False);
  } else {
    XUnmapWindow(display, window2);
  }
}

// Counts a hovered status bar button as content only if it has a hint text, as shown_hover returns
// 0 for the others.
bool comp_window_has_content() {
  return lumo.key_count != 0 || lumo.hint[0] != '\0' || lumo.pred_tail[0] != '\0' || shown_hover() != 0;
}

int procwindow2(XEvent* event, char* data) {
  // Without a data block nothing can be painted, so the event is reported as handled. Otherwise 1
  // means handled and 0 leaves the event to the caller.
  if (!data) return 1;
  if (!event) return 0;
  switch (event->type) {
    case ButtonPress:
      return 1;
    // The window gets out of the way as soon as the pointer moves over it; a later PaintCompWindow
    // maps it again.
    case MotionNotify:
      if (display && window2) XUnmapWindow(display, window2);
      return 1;
    case Expose:
      // The repaint maps the window before it decides to hide it again, so
      // an Expose of a window that has since gone comes in after the hide:
      // painting then would map it again, empty.
      if (lumo.key_count != 0) return 1;
      if (comp_window_has_content()) {
        PaintCompWindow(data);
      } else if (display && window2) {
        XUnmapWindow(display, window2);
      }
      return 1;
    default:
      return 0;
  }
}

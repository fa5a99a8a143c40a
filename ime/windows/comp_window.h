// The composition window (window2): the typed code or Pinyin spelling with
// its caret, the untyped tail of a predicted sentence and the hint line,
// placed next to the application's caret. In window style 2 it is a
// two-row box whose second row carries the candidate line; in style 3 one
// row beside the separate candidate window; in styles 0 and 1 it is never
// shown. It also shows the status bar's hover hints.
//
// Window style 4 (a box with page arrows) is never stored by the settings,
// so its arrow areas and arrows are not built.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstdint>

#include "ime/engine/window_seam.h"  // RECT, POINT, SIZE

// ---- State the candidate window and the status bar read --------------------------

extern RECT comprc;              // last placement (screen); the candidate window follows it
extern std::int32_t compcandbz;  // 1 = style 3 moved the window above the caret
extern std::int32_t ckw0, ckh0;  // grow-only size during one composition
extern std::int32_t ckx4;        // inner width (paint) / box width (style-2 placement)
extern std::int32_t hzh0;        // height of "说" in the text font: the row unit
extern std::int32_t gbx1, gby1;  // last known caret (x, y + 5)
extern std::int32_t gbx2;        // x where this composition's first paint put it

// ---- Placement as a pure function ---------------------------------------------------

// Everything the placement reads, measured already.
struct CompPlaceInput {
  int style = 2;
  bool english = false;
  bool follow_cursor = true;
  int status_font_px = 16;
  int font_class = 12;
  int size_level = 0;  // qvckbli
  int screen_w = 1920, screen_h = 1080, monitors = 1, screenx1 = 1920, screeny1 = 1080, screeny2 = 1080;
  int screen_bl = 100;
  POINT status{0, 0};
  int status_w = 155, status_h = 30;
  POINT caret{0, 0};  // x <= 0: unknown
  int hover = 0;      // ggxsbz0
  SIZE hover_text{0, 0};
  int lift = 0;
  int key_count = 0;
  std::uint32_t composition = 0;  // composition_serial: which composition this is
  bool caret_at_end = true;  // pygbwz >= key_count
  int page_count = 0;
  bool symbol_page = false;  // sfhbz == 1
  bool pinyin_like = false;  // Pinyin or free-form Wubi
  bool free_form = false;
  int fhbz = 0;
  bool has_hint = false, has_tail = false;
  SIZE sample{16, 16};  // "说"
  int keys_w = 0, tail_w = 0, out_w = 0, hint_w = 0, cand_w = 0, spell_w = 0;
};
// The state that carries over between placements. The window is placed by
// the first paint of every composition, whatever its key count is by then
// (keys may arrive faster than the repaints); later paints of the same
// composition keep its x.
struct CompPlaceState {
  int gbx1 = 0, gby1 = 0, gbx2 = 0;
  bool placed = false;          // a composition has been placed
  std::uint32_t placed_for = 0;  // ... and this is its serial
};
struct CompPlacement {
  bool shown = false;
  RECT rect{0, 0, 0, 0};
  int compcandbz = 0;
  int box_width = 0;      // ckx4 of style 2; 0 in style 3
  bool symbol_hint = false;  // the hint becomes "所有符号，翻页选取。"
  bool fresh = true;         // placed anew: the window moves, its kept size starts again
};
CompPlacement place_comp_window(const CompPlaceInput& in, CompPlaceState& state);

// Width cap by window-size level: 1000 .. 3000.
int comp_width_cap(int size_level);
// x moved left so that x + width stays on the status bar's monitor.
int gettswz(int x, int width);

// The placement pass's size: styles other than 3 get two rows unless a
// hover hint 1..7 shows; the size grows (never shrinks) while the
// composition runs and starts again with a fresh placement.
struct CompSize {
  int w, h;
};
CompSize comp_window_size(int style, int hover, bool fresh, int w, int h, std::int32_t& kept_w,
                          std::int32_t& kept_h);

// ---- The window --------------------------------------------------------------------

// The repaint entry (main thread, with the data block).
void PaintCompWindow(char* data);
// True while the window has something to show: a composition, a hint or a
// predicted tail waiting, or the hint of the status-bar button under the
// pointer. Without any the window stays unmapped.
bool comp_window_has_content();
// Pass 3 places, maps and sizes the window and returns its rectangle; any
// other pass paints into `drawable`. 1 painted or placed, 0 hidden.
int PaintCompWindow0(char* data, Drawable drawable, RECT* rect, int pass, XftDraw* draw);
// 1 with `rect` set, 0 when the window is not to be shown.
int MoveCompWindow(char* data, RECT* rect, int lift);
// The nine-part frame from the frame picture `skin` over width x height.
void xssrffk(Drawable drawable, const char* skin, int width, int height);
// Events of window2; 1 when handled.
int procwindow2(XEvent* event, char* data);

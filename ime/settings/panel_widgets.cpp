/*
 * Paints the controls of the process's own panels with plain Xlib lines, scaled pictures and text,
 * and holds the small rules that turn a click into a new value. A panel lays out its boxes with
 * lmsetrect, passes them to the painters, and later tests the pointer against the same boxes with
 * box_hit. Sizes come from the shared qvcdH, so the panel must set it before painting. The current
 * text colour is shared as well: draw_panel_text changes it, while the group box and selector
 * painters use whatever was set last.
 */
#include "ime/settings/panel_widgets.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/drawing/images.h"
#include "ime/drawing/text_draw.h"
#include "ime/display/x_display.h"
#include "ime/windows/skins.h"
#include "ime/windows/status_window.h"  // qvcdH

namespace {

// Work area for a picture file read and scaled at every paint: the largest
// panel picture (the version tab's logo) and its scaled copy fit easily.
constexpr std::size_t kPictureWork = 256 * 1024;

// Counts bytes, not characters, and takes a null text as empty, so painters can be handed a
// missing label.
int text_length(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

}  // namespace

void lmsetrect(LMBOX* box, int x, int y, int w, int h) {
  if (!box) return;
  box->left = x;
  box->top = y;
  box->right = x + w;
  box->bottom = y + h;
}

bool box_hit(const LMBOX& box, int x, int y) {
  return box.left <= x && x <= box.right && box.top <= y && y <= box.bottom;
}

RECT box_rect(const LMBOX& box) { return RECT{box.left, box.top, box.right, box.bottom}; }

std::uint8_t toggle_byte(std::uint8_t value) {
  // 255 wraps to 0 here, which is also the answer for every other value above 0.
  const auto next = static_cast<std::uint8_t>(value + 1);
  return next > 1 ? 0 : next;
}

std::uint8_t cycle_byte(std::uint8_t value, std::uint8_t base) {
  const auto next = static_cast<std::uint8_t>(value + 1);
  return next >= base + 2 ? base : next;
}

SelectorZone selector_zone(const LMBOX& box, int x) {
  // The squares are as wide as the box is high. For left 100, right 300 and height 30, x up to 129
  // is minus, 130 to 270 the middle, and 271 onwards plus.
  const int s = box.bottom - box.top;
  if (x < box.left + s) return SelectorZone::kMinus;
  if (x > box.right - s) return SelectorZone::kPlus;
  return SelectorZone::kMiddle;
}

void draw_button(Display* d, Drawable drawable, GC first, GC second, int left, int top, int right, int bottom,
                 bool swap) {
  if (!d || !drawable || !first || !second) return;
  GC top_left = swap ? second : first;
  GC bottom_right = swap ? first : second;
  XDrawLine(d, drawable, top_left, left, top, right - 1, top);
  XDrawLine(d, drawable, top_left, left, top, left, bottom - 1);
  // Drawn after the top and left edges, so the two corners the edges share take the bottom and
  // right colour.
  XDrawLine(d, drawable, bottom_right, left, bottom - 1, right - 1, bottom - 1);
  XDrawLine(d, drawable, bottom_right, right - 1, top, right - 1, bottom - 1);
}

void drawbmp_button(Display* d, Drawable drawable, int left, int top, int right, int bottom, char* data) {
  if (!d || !drawable || !data || lmmem0.skin_off < kHeaderSize) return;
  const char* face = data + lmmem0.skin_off + skin_area::kKeyFace0;
  // The block's scratch area holds the scaled copy (header and pixels).
  lmxsbmpdx(drawable, imageGC, left, top, right - left, bottom - top, face, data + lmmem0.work_off, 0);
}

std::string toggle_picture_name(int kind, unsigned char value) {
  if (kind != 0) return value == 1 ? "fkxz2.png" : "fkxz1.png";
  return value == 1 ? "yqxz2.png" : "yqxz1.png";
}

bool draw_install_picture(Drawable drawable, const char* name, int x, int y, int w, int h) {
  if (!drawable || !name) return false;
  // The path is built here, never in a scratch text other painters use.
  const std::string path = install_path(name);
  if (path.empty()) return false;
  // Allocated once and reused by every call, so two pictures must not be drawn at the same time.
  static std::vector<char> work(kPictureWork);
  // The string's range leaves out its terminator, so a writable copy is made and the zero byte
  // added by hand.
  std::vector<char> source(path.begin(), path.end());
  source.push_back('\0');
  return lmxstp1(drawable, imageGC, x, y, source.data(), w, h, work.data(), work.size()) == 1;
}

void draw_panel_text(XftDraw* draw, int x, int y, const char* text, int colour, char* data) {
  const int n = text_length(text);
  // An empty text returns before the colour is set, so the current colour stays as it was.
  if (!draw || n == 0) return;
  setfontcolor(colour);
  TextOut1_b(draw, x, y, text, n, data);
}

void draw_xzwbszc(Display* d, Drawable drawable, LMBOX box, const char* label, int kind, unsigned char value,
                  int colour, char* data, XftDraw* draw) {
  if (!d || !drawable) return;
  const int h = qvcdH;
  const std::string picture = toggle_picture_name(kind, value);
  // At level 0 the picture keeps its own size; at other levels it is scaled to a square of h - 10.
  // With h = 30 that is 20 pixels, and the label starts 36 pixels from the left edge with its
  // baseline 27 below the top.
  if (qvckbli != 0) {
    draw_install_picture(drawable, picture.c_str(), box.left, box.top + 8, h - 10, h - 10);
  } else {
    draw_install_picture(drawable, picture.c_str(), box.left, box.top + 12, 0, 0);
  }
  draw_panel_text(draw, box.left + h + 6, box.top + 5 + 3 * h / 4, label, colour, data);
}

void draw_xzwbsz(Display* d, Drawable drawable, LMBOX box, const char* label, int kind, unsigned char value,
                 char* data, XftDraw* draw) {
  draw_xzwbszc(d, drawable, box, label, kind, value, 0, data, draw);
}

void draw_xzwbsz1(Display* d, Drawable drawable, LMBOX box, const char* caption, char* data, XftDraw* draw) {
  if (!d || !drawable || !HZServer_lightGC) return;
  SIZE size{0, 0};
  const int n = text_length(caption);
  if (n > 0) GetTextExtentExPointA(caption, n, &size);
  // The 10 extra pixels pad the caption, and the top edge stops 4 pixels short on both sides. In a
  // box from 0 to 300 with a caption 90 wide, cw is 100, x0 is 100, and the edge is open from 96
  // to 204.
  const int cw = size.cx + 10;
  const int x0 = box.left + (box.right - box.left - cw) / 2;
  const int x1 = x0 + cw;
  GC light = HZServer_lightGC;
  XDrawLine(d, drawable, light, box.left, box.top, x0 - 4, box.top);
  XDrawLine(d, drawable, light, x1 + 4, box.top, box.right - 1, box.top);
  XDrawLine(d, drawable, light, box.left, box.top, box.left, box.bottom - 1);
  XDrawLine(d, drawable, light, box.right - 1, box.bottom, box.right - 1, box.top);
  XDrawLine(d, drawable, light, box.right, box.bottom, box.left, box.bottom);
  // The caption keeps the current text colour and sits across the gap.
  if (draw && n > 0) TextOut1_b(draw, x0, box.top + 4, caption, n, data);
}

void draw_xzwbselsz(Display* d, Drawable drawable, LMBOX box, const char* text, char* data, XftDraw* draw) {
  if (!d || !drawable || !HZServer_lightGC || !HZServer_dimGC) return;
  const int h = qvcdH;
  draw_button(d, drawable, HZServer_dimGC, HZServer_lightGC, box.left, box.top, box.right, box.bottom, true);
  const int s = box.bottom - box.top;
  // The two dividers stand at the limits selector_zone uses, so what looks like a square also
  // answers as one. Change both together.
  XDrawLine(d, drawable, HZServer_lightGC, box.left + s, box.top, box.left + s, box.bottom);
  XDrawLine(d, drawable, HZServer_lightGC, box.right - s, box.top, box.right - s, box.bottom);
  if (!draw) return;
  const int baseline = box.top + 3 * h / 4;
  TextOut1_b(draw, box.left + 7, baseline, "-", 1, data);
  TextOut1_b(draw, box.right - s + 7, baseline, "+", 1, data);
  // Half of h - 10 stands for the width of one byte of the text.
  const int n = text_length(text);
  // The text is centred by estimate, not measured. With h = 30, four bytes count as 40 pixels, so
  // in a box 200 wide the text starts 80 from the left.
  const int x = box.left + (box.right - box.left - (h - 10) * n / 2) / 2;
  if (n > 0) TextOut1_b(draw, x, baseline, text, n, data);
}

void fill_area(Display* d, Drawable drawable, int x, int y, int w, int h, unsigned long pixel) {
  // Xlib takes unsigned sizes, so a negative width or height would turn into a huge one.
  if (!d || !drawable || !HZServer_panelGC || w <= 0 || h <= 0) return;
  XGCValues saved{};
  XGetGCValues(d, HZServer_panelGC, GCForeground, &saved);
  XSetForeground(d, HZServer_panelGC, pixel);
  XFillRectangle(d, drawable, HZServer_panelGC, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
  XSetForeground(d, HZServer_panelGC, saved.foreground);
}

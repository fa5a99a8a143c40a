#include "ime/settings/panel_widgets.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/display/x_display.h"
#include "ime/drawing/images.h"
#include "ime/drawing/text_draw.h"
#include "ime/windows/skins.h"
#include "ime/windows/status_window.h"  // qvcdH

namespace {

// Pictures of the check box and the radio button, off and on.
constexpr char kCheckOff[] = "fkxz1.png";
constexpr char kCheckOn[] = "fkxz2.png";
constexpr char kRadioOff[] = "yqxz1.png";
constexpr char kRadioOn[] = "yqxz2.png";

// Work room for a small PNG picture and its scaled copy.
constexpr std::size_t kPictureWork = 256 * 1024;

std::vector<char>& picture_work() {
  static std::vector<char> work(kPictureWork);
  return work;
}

GC image_gc() { return imageGC ? imageGC : HZServer_normalGC; }

int text_width(const char* text) {
  SIZE size{0, 0};
  if (text && *text) GetTextExtentExPointA(text, static_cast<int>(std::strlen(text)), &size);
  return size.cx;
}

void line(Display* d, Drawable drawable, GC gc, int x1, int y1, int x2, int y2) {
  XDrawLine(d, drawable, gc, x1, y1, x2, y2);
}

bool can_draw(Display* d, Drawable drawable) { return d && drawable; }

}  // namespace

void lmsetrect(LMBOX* box, int x, int y, int w, int h) {
  if (!box) return;
  box->left = x;
  box->top = y;
  box->right = x + w;
  box->bottom = y + h;
}

bool in_box(const LMBOX& box, int x, int y) {
  return box.left <= x && x <= box.right && box.top <= y && y <= box.bottom;
}

RECT box_rect(const LMBOX& box) { return RECT{box.left, box.top, box.right, box.bottom}; }

void draw_button(Display* d, Drawable drawable, GC gc_a, GC gc_b, int x1, int y1, int x2, int y2, bool swap) {
  if (!d || !drawable || !gc_a || !gc_b) return;
  GC top_left = swap ? gc_b : gc_a;
  GC bottom_right = swap ? gc_a : gc_b;
  line(d, drawable, top_left, x1, y1, x2 - 1, y1);
  line(d, drawable, top_left, x1, y1, x1, y2 - 1);
  line(d, drawable, bottom_right, x1, y2 - 1, x2 - 1, y2 - 1);
  line(d, drawable, bottom_right, x2 - 1, y1, x2 - 1, y2 - 1);
}

void drawbmp_button(Display* d, Drawable drawable, int left, int top, int right, int bottom, char* data) {
  if (!can_draw(d, drawable) || !data || lmmem0.skin_off == 0) return;
  const char* face = data + lmmem0.skin_off + skin_area::kKeyFace0;
  std::vector<char>& work = picture_work();
  lmxsbmpdx(drawable, image_gc(), left, top, right - left, bottom - top, face, work.data(), 0);
}

CheckBoxPlace check_box_place(const LMBOX& box, int h, int level) {
  CheckBoxPlace place{};
  if (level != 0) {
    place.picture_x = box.left;
    place.picture_y = box.top + 8;
    place.picture_side = h - 10;
  } else {
    place.picture_x = box.left;
    place.picture_y = box.top + 12;
    place.picture_side = 0;
  }
  place.label_x = box.left + h + 6;
  place.label_y = box.top + 5 + 3 * h / 4;
  return place;
}

void draw_xzwbszc(Display* d, Drawable drawable, LMBOX box, const char* label, int kind, unsigned char value,
                  int colour, char* data, XftDraw* draw) {
  if (!can_draw(d, drawable)) return;
  const char* name = kind != 0 ? (value == 1 ? kCheckOn : kCheckOff) : (value == 1 ? kRadioOn : kRadioOff);
  const CheckBoxPlace place = check_box_place(box, qvcdH, qvckbli);
  const std::string path = install_path(name);
  std::vector<char>& work = picture_work();
  lmxstp1(drawable, image_gc(), place.picture_x, place.picture_y, path.c_str(), place.picture_side,
          place.picture_side, work.data(), work.size());
  setfontcolor(colour);
  if (label && *label) {
    TextOut1_b(draw, place.label_x, place.label_y, label, static_cast<int>(std::strlen(label)), data);
  }
}

void draw_xzwbsz(Display* d, Drawable drawable, LMBOX box, const char* label, int kind, unsigned char value,
                 char* data, XftDraw* draw) {
  draw_xzwbszc(d, drawable, box, label, kind, value, 0, data, draw);
}

void draw_xzwbsz1(Display* d, Drawable drawable, LMBOX box, const char* caption, char* data, XftDraw* draw) {
  if (!can_draw(d, drawable) || !HZServer_lightGC) return;
  const int cw = text_width(caption) + 10;
  const int x0 = box.left + (box.right - box.left - cw) / 2;
  const int x1 = x0 + cw;
  GC light = HZServer_lightGC;
  line(d, drawable, light, box.left, box.top, x0 - 4, box.top);
  line(d, drawable, light, x1 + 4, box.top, box.right - 1, box.top);
  line(d, drawable, light, box.left, box.top, box.left, box.bottom - 1);
  line(d, drawable, light, box.right - 1, box.bottom, box.right - 1, box.top);
  line(d, drawable, light, box.right, box.bottom, box.left, box.bottom);
  if (caption && *caption) {
    TextOut1_b(draw, x0, box.top + 4, caption, static_cast<int>(std::strlen(caption)), data);
  }
}

int selector_text_x(const LMBOX& box, int h, int bytes) {
  return box.left + (box.right - box.left - (h - 10) * bytes / 2) / 2;
}

void draw_xzwbselsz(Display* d, Drawable drawable, LMBOX box, const char* text, char* data, XftDraw* draw) {
  if (!can_draw(d, drawable) || !HZServer_lightGC || !HZServer_dimGC) return;
  draw_button(d, drawable, HZServer_dimGC, HZServer_lightGC, box.left, box.top, box.right, box.bottom, true);
  const int s = box.bottom - box.top;
  line(d, drawable, HZServer_lightGC, box.left + s, box.top, box.left + s, box.bottom);
  line(d, drawable, HZServer_lightGC, box.right - s, box.top, box.right - s, box.bottom);
  const int h = qvcdH;
  const int y = box.top + 3 * h / 4;
  TextOut1_b(draw, box.left + 7, y, "-", 1, data);
  TextOut1_b(draw, box.right - s + 7, y, "+", 1, data);
  if (text && *text) {
    const int n = static_cast<int>(std::strlen(text));
    TextOut1_b(draw, selector_text_x(box, h, n), y, text, n, data);
  }
}

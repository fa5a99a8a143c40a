// The handlers and painters of the windows that are not built yet: they
// draw nothing and answer what their window's handler answers when it has
// no data block, so the dispatcher treats their events as taken.
#include "ime/windows/window_handlers.h"

#include "common/settings.h"
#include "ime/windows/event_dispatch.h"
#include "ime/display/x_display.h"

RECT tsrc5{0, 0, 0, 0};

namespace {

bool is_button_motion_or_expose(int type) {
  return type == ButtonPress || type == ButtonRelease || type == MotionNotify || type == Expose;
}

}  // namespace

int procwindow1(XEvent* event, char* data) {
  if (!data || !event) return 1;
  const int type = event->type;
  if (type == Expose) {
    PaintStatus(data);
    return 1;
  }
  return (type == KeyPress || type == KeyRelease || is_button_motion_or_expose(type)) ? 1 : 0;
}

int procwindow4(XEvent* event, char* data) {
  if (!data || !event) return 1;
  return is_button_motion_or_expose(event->type) ? 1 : 0;
}

int procwindow5(XEvent* event) {
  if (!event) return 0;
  if (event->type == ButtonPress || event->type == ButtonRelease) {
    const unsigned button = event->xbutton.button;
    if (button == Button4 || button == Button5) return 0;
  }
  return is_button_motion_or_expose(event->type) ? 1 : 0;
}

int menu1window3(XEvent* event, char* data) {
  if (!data || !event) return 1;
  const int type = event->type;
  return (type == ButtonPress || type == MotionNotify || type == Expose) ? 1 : 0;
}

void PaintSKWindow(char* /*data*/) {}

void draw_button(Display* d, Drawable drawable, GC gc_a, GC gc_b, int x1, int y1, int x2, int y2, bool swap) {
  if (!d || !drawable || !gc_a || !gc_b) return;
  GC top_left = swap ? gc_b : gc_a;
  GC bottom_right = swap ? gc_a : gc_b;
  XDrawLine(d, drawable, top_left, x1, y1, x2 - 1, y1);
  XDrawLine(d, drawable, top_left, x1, y1, x1, y2 - 1);
  XDrawLine(d, drawable, bottom_right, x1, y2 - 1, x2 - 1, y2 - 1);
  XDrawLine(d, drawable, bottom_right, x2 - 1, y1, x2 - 1, y2 - 1);
}

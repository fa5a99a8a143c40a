// The handler and painter of the soft keyboard, which is not built yet:
// they draw nothing and take the events the keyboard's handler takes.
#include "ime/windows/window_handlers.h"

RECT tsrc5{0, 0, 0, 0};

namespace {

bool is_button_motion_or_expose(int type) {
  return type == ButtonPress || type == ButtonRelease || type == MotionNotify || type == Expose;
}

}  // namespace

int procwindow5(XEvent* event) {
  if (!event) return 0;
  if (event->type == ButtonPress || event->type == ButtonRelease) {
    const unsigned button = event->xbutton.button;
    if (button == Button4 || button == Button5) return 0;
  }
  return is_button_motion_or_expose(event->type) ? 1 : 0;
}

void PaintSKWindow(char* /*data*/) {}

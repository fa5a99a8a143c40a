// The handlers and painters of the windows that are not built yet: they
// draw nothing and answer what their window's handler answers when it has
// no data block, so the dispatcher treats their events as taken. The soft
// keyboard's are in ime/softkey/, the panel widgets in ime/settings/.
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

int menu1window3(XEvent* event, char* data) {
  if (!data || !event) return 1;
  const int type = event->type;
  return (type == ButtonPress || type == MotionNotify || type == Expose) ? 1 : 0;
}

/*
 * Posts a synthetic Expose instead of drawing, so painting stays with window4's event handler;
 * XFlush sends it without waiting.
 */
#include "ime/settings/panel_request.h"

#include <X11/Xlib.h>

#include "ime/display/x_display.h"

void request_panel_paint() {
  if (!windows_ready() || !display || !window4) return;
  XEvent event{};
  event.type = Expose;
  event.xexpose.display = display;
  event.xexpose.window = window4;
  XSendEvent(display, window4, False, ExposureMask, &event);
  XFlush(display);
}

#include "ime/event_loop.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "common/common.h"
#include "ime/startup.h"
#include "ime/x_display.h"

namespace {

std::atomic<int> g_repaint_passes{0};

int key_or_button(const XEvent& event) {
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
      return static_cast<int>(event.xkey.keycode);
    case ButtonPress:
    case ButtonRelease:
      return static_cast<int>(event.xbutton.button);
    default:
      return 0;
  }
}

// The repaint of all windows from the current state. The windows' painters
// are called from here as they are added; the pass is counted so that the
// road from a repaint request to the main thread can be observed.
void repaint_all_windows() { g_repaint_passes.fetch_add(1); }

}  // namespace

int repaint_passes() { return g_repaint_passes.load(); }

void showqvck(XEvent* event) {
  if (!event) return;
  if (dbgbz == 1) {
    const bool status_window = window1 != 0 && event->xany.window == window1;
    std::printf("showqvck--sss=%s--keycode=%d \r\n", status_window ? "win1--" : "", key_or_button(*event));
  }
  if (event->type == ButtonPress && (event->xbutton.button == Button4 || event->xbutton.button == Button5)) return;
  // No window handler consumes events yet: every Expose falls through to
  // the repaint of all windows.
  if (event->type != Expose) return;
  if (dbgbz == 1) std::printf("showqvck--Expose-----keycode=%d \r\n", key_or_button(*event));
  repaint_all_windows();
}

void run_event_loop() {
  if (!display) {
    for (;;) pause();
  }
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    try {
      XEvent copy = event;
      showqvck(&copy);
    } catch (...) {
      // One bad event must not end the process; the next one is handled as
      // usual.
    }
  }
}

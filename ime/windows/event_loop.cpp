#include "ime/windows/event_loop.h"

#include <unistd.h>

#include "ime/display/x_display.h"
#include "ime/engine/window_seam.h"

void run_event_loop() {
  if (!display) {
    for (;;) pause();
  }
  // Repaint requests made while the windows were being created were
  // dropped; paint everything once from the state the keys have left.
  windowxs();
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

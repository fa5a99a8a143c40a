// The process's side of the engines' window seam: fonts and measuring with
// Xft, repaint requests to the main thread, and the window facts the
// candidate layout reads. Typing keys is ime/display/key_simulation.*, the
// housekeeping check ime/threads/housekeeping_thread.*, the phrase dialog
// ime/threads/phrase_requests.*.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <mutex>

#include "common/common.h"
#include "ime/engine/window_seam.h"
#include "ime/drawing/text_draw.h"
#include "ime/display/x_display.h"
#include "ime/windows/event_dispatch.h"
#include "ime/service/repaint_after_reply.h"

// Until the skin layout measures the status bar, the size of the bar of the
// separate-window styles at no scaling.
int xStatusWi = 155;
int yStatusHi = 40;
RECT rcResult{0, 0, 0, 0};
RECT rchp{0, 0, 0, 0};
int lumoskx = 420;
int qvckbli = 0;

void lmsetfont(int selector) {
  std::lock_guard<std::mutex> lock(font_mutex());
  if (selector > 15) {
    fontseze0 = selector;
    reopen_font(xftfont3, 5);
    return;
  }
  switch (selector) {
    case 1: xftfont = xftfont1 ? xftfont1 : xftfont0; break;
    case 2: reopen_font(xftfont1, 1); break;
    case 7: reopen_font(xftfont2, 4); break;
    case 8: xftfont = xftfont2; break;
    case 9: reopen_font(xftfont0, 0); break;
    default: xftfont = xftfont0; break;
  }
}

// The candidate layout measures with the painters' own measuring, so what it
// lays out is what they draw.
void GetTextWH(const char* gb_text, int length, SIZE* size) { GetTextExtentExPointA(gb_text, length, size); }

void windowxs() {
  if (!windows_ready() || !display) return;
  // A key being served asks once, after its reply.
  if (hold_repaint_request()) return;  // the flag publishes display and window1
  // The window field stays 0: that marks the Expose as a repaint request of
  // another thread, which the dispatcher answers by repainting every window.
  XEvent event{};
  event.type = Expose;
  XSendEvent(display, window1, False, ExposureMask, &event);
  XFlush(display);
}

void hide_windows() {
  if (!windows_ready() || !display) return;
  // The drawing thread hides them at once, in order with what it paints
  // next (a mode switch from the bar paints the bar right after). Left for
  // the next event, the hide would come after that paint and take the bar
  // away again.
  if (on_display_thread()) {
    unmap_all_windows();
    return;
  }
  request_hide_all_windows();
  windowxs();  // the event that carries the request to the main thread
}

long long timestamp() { return now_ms(); }

#include "ime/windows/event_dispatch.h"

#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <cstdio>
#include <system_error>
#include <thread>

#include "common/common.h"
#include "ime/windows/candidate_window.h"
#include "ime/windows/comp_window.h"
#include "ime/engine/candidate_list.h"  // bigkeybz
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"   // ggxsbz0
#include "ime/engine/selection.h"       // outbz
#include "ime/service/key_service.h"            // lumokeyflush
#include "ime/service/key_service_commands.h"   // qvsrfstbz, disconfigbz, flag_menu0/1
#include "ime/display/screen_geometry.h"        // ibuswz, ckwz
#include "ime/windows/skins.h"                  // tpxsbuf
#include "ime/service/startup.h"                // dbgbz
#include "ime/windows/window_handlers.h"
#include "ime/display/x_display.h"
#include "ime/threads/outside_block.h"

std::atomic<int> noshowbz0{0};
std::atomic<int> qvsrfstbz0{0};
POINT uicomppt{0, 0};

namespace {

constexpr int kCallerStatusWindow = 102;
constexpr int kCallerCompWindow = 103;
constexpr int kCallerCandWindow = 104;
constexpr int kCallerPanelWindow = 105;
constexpr int kCallerRepaint = 106;
static_assert(kCallerStatusWindow == kCallerDispatchFirst && kCallerRepaint == kCallerDispatchLast);

constexpr int kTimeStamps = 3;
constexpr long kNegativeGapMs = 10000;
// A dropped repaint is asked for again after this pause: long enough for
// the key entry that held the windows back to finish.
constexpr auto kRepaintRetryDelay = std::chrono::milliseconds(5);

std::atomic<int> g_repaint_passes{0};
long qvt0[kTimeStamps] = {0, 0, 0};

void unmap_window(Window window) {
  if (display && window) XUnmapWindow(display, window);
}

WindowActions& actions() {
  static WindowActions a = default_window_actions();
  return a;
}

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

// At most one retry is pending at a time: the retry's own repaint request
// covers every repaint dropped before it runs. The request goes out on a
// short-lived connection of the retry thread, so the main thread's
// connection is never used from a thread that may outlive it.
std::atomic<bool> g_retry_pending{false};
// A hide of all windows asked for by another thread.
std::atomic<bool> g_hide_all{false};
std::atomic<int> g_retries{0};

void send_repaint_request(Window status_window) {
  Display* own = XOpenDisplay(nullptr);
  if (!own) return;
  XEvent event{};
  event.type = Expose;  // the window field stays 0: a repaint request
  XSendEvent(own, status_window, False, ExposureMask, &event);
  XFlush(own);
  XCloseDisplay(own);
}

void schedule_repaint_retry() {
  if (!windows_ready() || window1 == 0) return;
  bool expected = false;
  if (!g_retry_pending.compare_exchange_strong(expected, true)) return;
  g_retries.fetch_add(1);
  const Window status_window = window1;
  try {
    std::thread([status_window] {
      std::this_thread::sleep_for(kRepaintRetryDelay);
      g_retry_pending = false;
      send_repaint_request(status_window);
    }).detach();
  } catch (const std::system_error&) {
    g_retry_pending = false;
    log_error("repaint retry: no thread could be started");
  }
}

using BlockHandler = int (*)(XEvent*, char*);

// The handler of an event of the status, composition, candidate or panel
// window and the caller id it takes the data block with; no handler for
// other windows. Chosen when the event is handled: the submenu may have
// opened or closed since it arrived.
struct Route {
  BlockHandler handler = nullptr;
  int caller = 0;
};

Route route_of(const XEvent& event) {
  const Window window = event.xany.window;
  const WindowActions& a = actions();
  if (window == 0) return {};
  if (window == window1) return {a.procwindow1, kCallerStatusWindow};
  if (window == window2) return {a.procwindow2, kCallerCompWindow};
  if (window == window3) return {flag_menu1 != 0 ? a.menu1window3 : a.procwindow3, kCallerCandWindow};
  if (window == window4) return {a.procwindow4, kCallerPanelWindow};
  return {};
}

// Takes the data block without waiting and runs the handler with it; a busy
// block (`busy` set) skips the handler as if it had not taken the event.
// Work a handler hands over that waits on the outside runs after the block
// is free.
int with_block(const Route& route, XEvent* event, bool& busy) {
  OutsideBlock outside;
  DataBlockLock block(route.caller);
  busy = !block;
  if (busy) return 0;
  return route.handler(event, block.get());
}

// ---- Events that wait for the data block ------------------------------------------
//
// A click, like a key, is never lost: a button or motion event of the
// status, composition, candidate or panel window that finds the data block
// busy, or a key's work not yet done, waits here in its order, and the
// events after it wait behind it. So does an Expose of one of those
// windows: what it uncovered would stay blank until something else repaints
// the window. They are handed to their handlers once the block is free (the
// retry's repaint request comes back here). Only repaint requests may be
// skipped, as each is asked for again.

constexpr std::size_t kMostWaitingEvents = 256;
std::deque<XEvent> g_waiting_events;  // main thread only

bool is_pointer_event(const XEvent& event) {
  return event.type == ButtonPress || event.type == ButtonRelease || event.type == MotionNotify;
}

bool must_not_be_lost(const XEvent& event) { return is_pointer_event(event) || event.type == Expose; }

// A key holds the block, or its reply is out and its left work is not yet
// done (ime/service/key_service.cpp): a click would act on a state the key
// has not finished.
bool key_busy() { return lumokeyflush.load() == 1; }

void keep_waiting(const XEvent& event) {
  // Of motions in a row only the latest counts.
  if (event.type == MotionNotify && !g_waiting_events.empty()) {
    XEvent& last = g_waiting_events.back();
    if (last.type == MotionNotify && last.xany.window == event.xany.window) {
      last = event;
      return;
    }
  }
  // One Expose of a window repaints all of it.
  if (event.type == Expose) {
    for (const XEvent& waiting : g_waiting_events)
      if (waiting.type == Expose && waiting.xany.window == event.xany.window) return;
  }
  if (g_waiting_events.size() >= kMostWaitingEvents) {
    const auto motion = std::find_if(g_waiting_events.begin(), g_waiting_events.end(),
                                     [](const XEvent& e) { return e.type == MotionNotify; });
    if (motion == g_waiting_events.end()) {
      log_error("pointer events: the data block stayed busy; a click was dropped");
      return;
    }
    g_waiting_events.erase(motion);
  }
  g_waiting_events.push_back(event);
}

// Hands the waiting events to their handlers; false when the block is
// still busy (a retry is then scheduled).
bool replay_waiting_events() {
  if (g_waiting_events.empty()) return true;
  OutsideBlock outside;
  DataBlockLock block(kCallerStatusWindow);
  if (!block || key_busy()) {
    schedule_repaint_retry();
    return false;
  }
  while (!g_waiting_events.empty()) {
    XEvent event = g_waiting_events.front();
    g_waiting_events.pop_front();
    const Route route = route_of(event);
    if (route.handler) route.handler(&event, block.get());
  }
  return true;
}

// window3 also shows the right-click menu's submenu: while that is open the
// candidates are not shown, and nothing of theirs may hide it.
void hide_candidates(const WindowActions& a) {
  if (flag_menu1 == 0) a.unmap(window3);
}

// Paints the status bar again (its hover mark changed) when the data block
// is free; a busy block leaves it to the repaint the key asks for.
void repaint_status_bar() {
  DataBlockLock block(kCallerRepaint);
  if (!block) {
    if (memj.load() != 0) schedule_repaint_retry();
    return;
  }
  actions().PaintStatus(block.get());
}

// Hands the event to the handler of its window; nonzero when it was taken.
int dispatch_to_window(XEvent* event) {
  const Window window = event->xany.window;
  if (window == 0) return 0;  // a repaint request names no window
  if (window == window5) {
    inkeybz = 0;
    return actions().procwindow5(event);
  }
  if (window == window1) {
    if (szsj1.big_keyboard == 1) return 0;
    inkeybz = 0;
  }
  const Route route = route_of(*event);
  if (!route.handler) return 0;
  bool busy = false;
  if (!must_not_be_lost(*event)) return with_block(route, event, busy);
  if (g_waiting_events.empty() && !key_busy()) {
    const int taken = with_block(route, event, busy);
    if (!busy) return taken;
  }
  keep_waiting(*event);
  schedule_repaint_retry();
  return 1;
}

}  // namespace

WindowActions default_window_actions() {
  return WindowActions{procwindow1,     procwindow2,     procwindow3,    procwindow4,
                       procwindow5,     menu1window3,    PaintStatus,    PaintCompWindow,
                       PaintCandWindow, PaintSKWindow,   unmap_window};
}

WindowActions set_window_actions(const WindowActions& replacement) {
  const WindowActions previous = actions();
  actions() = replacement;
  return previous;
}

int repaint_passes() { return g_repaint_passes.load(); }

int repaint_retries() { return g_retries.load(); }

std::size_t waiting_pointer_events() { return g_waiting_events.size(); }

void request_hide_all_windows() { g_hide_all = true; }

void showqvck(XEvent* event) {
  if (!event) return;
  if (dbgbz == 1) {
    const bool status_window = window1 != 0 && event->xany.window == window1;
    std::printf("showqvck--sss=%s--keycode=%d \r\n", status_window ? "win1--" : "", key_or_button(*event));
  }
  if (event->type == ButtonPress && (event->xbutton.button == Button4 || event->xbutton.button == Button5)) return;
  // Pointer events that waited for the block go first, in their order.
  replay_waiting_events();

  // What other threads left for this event to do. The repaint request that
  // carried it has then done its work; any other event (an Expose of a
  // window, a click) is still handled, or what it stands for would be lost.
  const WindowActions& a = actions();
  const bool carrier = event->xany.window == 0;
  if (g_hide_all.exchange(false)) {
    unmap_all_windows();
    if (carrier) return;
  }
  if (noshowbz0 == kHideAtNextEvent) {
    noshowbz0 = 0;
    a.unmap(window2);
    hide_candidates(a);
    if (carrier) return;
  }
  const int state = qvsrfstbz;
  if (state == 2 || state == 3) {
    flag_menu0 = 0;
    flag_menu1 = 0;
    a.unmap(window3);
    a.unmap(window4);
    qvsrfstbz = 1;
    // The click that closed the menus was outside the bar: no button of it
    // is under the pointer any more.
    if (state == 2) ggxsbz0 = 0;
  } else if (state == 4) {
    // The pointer left the bar: its button's hint and hover mark go.
    a.unmap(window2);
    a.unmap(window3);
    qvsrfstbz0 = 0;
    qvsrfstbz = 1;
    ggxsbz0 = 0;
    repaint_status_bar();
    if (carrier) return;
  }
  if (disconfigbz == 9 && (window4 == 0 || event->xany.window != window4)) return;

  if (dispatch_to_window(event) != 0) return;
  if (event->type != Expose) return;

  if (dbgbz == 1) std::printf("showqvck--Expose-----keycode=%d \r\n", key_or_button(*event));
  g_repaint_passes.fetch_add(1);
  DataBlockLock block(kCallerRepaint);
  if (!block) {
    // Another thread holds the block or waits for it (the key entry, whose
    // own repaint request this may have been): ask again so the windows
    // catch up. A block that is not laid out yet has nothing to paint.
    if (memj.load() != 0) schedule_repaint_retry();
    return;
  }
  flushwindow(block.get());
}

bool flushwindow(char* data) {
  // Keys go first. A key that is waiting for the block (or about to) has
  // set the flag; the repaint then lets the block go at once instead of
  // waiting for the flag with the block held, which would keep the key out,
  // and comes again later (the key asks for a repaint when it ends, too).
  int idle = 0;
  if (!lumokeyflush.compare_exchange_strong(idle, 2)) {
    schedule_repaint_retry();
    return false;
  }
  tpxsbuf = data ? data + lmmem0.skin_off + bmp0[7] + kPictureWorkOffset : nullptr;
  xslmxzwb(0, data);
  if (outbz == 1) xslmxzwb(1, data);
  // Only the repaint's own mark is cleared: a key entry that went ahead
  // meanwhile keeps its 1.
  int painting = 2;
  lumokeyflush.compare_exchange_strong(painting, 0);
  return true;
}

void unmap_all_windows() {
  const WindowActions& a = actions();
  a.unmap(window5);
  a.unmap(window1);
  a.unmap(window2);
  a.unmap(window3);
  a.unmap(window4);
  if (display) XFlush(display);
  skbz0 = 0;
}

void xslmxzwb(int pass, char* data) {
  const WindowActions& a = actions();
  if (szsj1.big_keyboard == 1) {
    bigkeybz = 1;
    a.unmap(window1);
    a.unmap(window2);
    hide_candidates(a);
    a.PaintSKWindow(data);
    return;
  }
  // The engines' closewindow asks for a repaint; this is where the windows
  // actually go away, so English mode never loops on repaint requests.
  if (szsj1.english_mode == 1) {
    unmap_all_windows();
    return;
  }
  a.PaintStatus(data);

  const bool layout_keyboard = szsj1.double_pinyin_keyboard == 1 && szsj1.pinyin_mode == 1 && szsj1.double_pinyin == 1;
  if (skbz != 0 || layout_keyboard) {
    if (skbz0 != 1) a.PaintSKWindow(data);
    skbz0 = 1;
  } else {
    a.unmap(window5);
    skbz0 = 0;
  }
  if (skbz == 1) {
    a.unmap(window2);
    hide_candidates(a);
    return;
  }
  if (szsj1.follow_cursor != 0) uicomppt = ibuswz;

  const bool composing = lumo.key_count != 0;
  const bool hint_pending = lumo.hint[0] != '\0' || lumo.pred_tail[0] != '\0';
  const int style = szsj1.window_style;
  if (pass == 0) {
    if (style <= 1) {
      if (dw1 > 1) {
        a.PaintCandWindow(data);
      } else {
        hide_candidates(a);
      }
      if (!composing) hide_candidates(a);
    } else {
      a.PaintCompWindow(data);
      if (sfhbz == 1) a.PaintCandWindow(data);
      if (!composing) {
        hide_candidates(a);
      } else if (gbkbz == 1 && dw1 <= 1) {
        if (dww1 > 0) {
          a.PaintCandWindow(data);
        } else {
          hide_candidates(a);
        }
      } else {
        a.PaintCandWindow(data);
      }
    }
    if (!comp_window_has_content()) {
      a.unmap(window2);
      hide_candidates(a);
    }
    return;
  }
  if (composing && style >= 2) return;
  if (!hint_pending) a.unmap(window2);
  hide_candidates(a);
}

long cycle_timestamp() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return static_cast<long>(now.tv_sec % 1000000) * 1000 + static_cast<long>(now.tv_usec / 1000);
}

int isqvtime_at(int type, int index, int ms, long now) {
  if (index < 0 || index >= kTimeStamps) return 0;
  if (type == 1) {
    qvt0[index] = now;
    return 0;
  }
  const long gap = now - qvt0[index];
  if (type == 2) return gap < 0 ? static_cast<int>(kNegativeGapMs) : static_cast<int>(gap);
  if (gap < ms && ms > 0) ::usleep(static_cast<useconds_t>(ms / 2));
  qvt0[index] = now;
  return 0;
}

int isqvtime(int type, int index, int ms) { return isqvtime_at(type, index, ms, cycle_timestamp()); }

bool isinwin1(int x, int y) {
  return ckwz.x < x && x < ckwz.x + xStatusWi && ckwz.y < y && y < ckwz.y + yStatusHi;
}

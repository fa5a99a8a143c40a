// The dispatcher every X event of the main thread passes, and the repaint of
// all windows from the current state.
//
// Other threads never draw: they ask for a repaint with windowxs (the
// engines' seam), which queues an Expose naming no window on the status
// window. The dispatcher answers an Expose that no window handler takes by
// repainting every window; a real Expose of a window goes to that window's
// handler only.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "ime/engine/window_seam.h"  // POINT

// ---- Flags other threads leave for the next event ------------------------------

// kHideAtNextEvent: hide the composition and candidate windows at the next
// event, which is then not dispatched (the auto-hide sets it).
extern std::atomic<int> noshowbz0;
inline constexpr int kHideAtNextEvent = 6147;
// 1 while a status-bar button's hint shows in the composition window.
extern std::atomic<int> qvsrfstbz0;
// The composition window's anchor: the caret when follow_cursor is set.
extern POINT uicomppt;
// Offset of the picture work area behind the status icons' start.
inline constexpr int kPictureWorkOffset = 65280;
// The candidate window pauses when it paints again within this many ms.
inline constexpr int kCandidatePaintGapMs = 200;

// Set by any thread: the next event hides all five windows and is then not
// dispatched (the engines' closewindow; the caller also sends the event).
void request_hide_all_windows();

// ---- Dispatch and repaint (main thread) ------------------------------------------

// Dispatches one X event (a copy of the event as received).
void showqvck(XEvent* event);

// Repaints every window with the data block `data` (held by the caller).
// Never waits: when a key is on its way (the busy flag is set) the repaint
// is dropped at once, so that the key has the block, and retried shortly
// after, so the windows never stay stale. False when dropped.
bool flushwindow(char* data);

// One repaint pass: 0 the normal repaint, 1 the follow-up after a commit.
void xslmxzwb(int pass, char* data);

// Hides every window (the repaint in English mode).
void unmap_all_windows();

// Repaint requests answered so far (each Expose that reached the repaint
// step, whether or not the data block was free).
int repaint_passes();
// Dropped repaints that were asked for again (at most one pending at a time).
int repaint_retries();
// Pointer events and Exposes of the windows waiting for the data block (they
// are handed to their handlers, in order, at the next event that finds it
// free).
std::size_t waiting_pointer_events();

// ---- Time stamps and the status-bar hit test --------------------------------------

// Milliseconds within a cycle of 10^6 seconds, from the wall clock.
long cycle_timestamp();
// Time stamps by index 0..2: type 1 stores now and returns 0; type 2 returns
// the ms since the stored stamp (10000 when negative: the clock's cycle
// wrapped); any other type pauses ms / 2 µs when fewer than ms ms passed,
// then stores now and returns 0. An index outside 0..2 returns 0.
int isqvtime(int type, int index, int ms);
// The same against a given clock reading (for tests).
int isqvtime_at(int type, int index, int ms, long now);
// True when the screen point lies strictly inside the status bar.
bool isinwin1(int x, int y);

// ---- The windows' entry points, replaceable by tests -------------------------------

// What the dispatcher and the repaint call of the windows. The defaults are
// the real handlers, painters and XUnmapWindow; tests record calls instead.
struct WindowActions {
  int (*procwindow1)(XEvent*, char*);
  int (*procwindow2)(XEvent*, char*);
  int (*procwindow3)(XEvent*, char*);
  int (*procwindow4)(XEvent*, char*);
  int (*procwindow5)(XEvent*);
  int (*menu1window3)(XEvent*, char*);
  void (*PaintStatus)(char*);
  void (*PaintCompWindow)(char*);
  void (*PaintCandWindow)(char*);
  void (*PaintSKWindow)(char*);
  void (*unmap)(Window);
};
WindowActions default_window_actions();
// Replaces the actions; returns the previous ones.
WindowActions set_window_actions(const WindowActions& actions);

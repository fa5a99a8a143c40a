// The main thread's X event loop and the dispatcher every event passes.
#pragma once

#include <X11/Xlib.h>

// Dispatches one X event (a copy of the event as received). A mouse-wheel
// press is ignored; an Expose that no window handler takes (the repaint
// request of windowxs names no window) repaints every window.
void showqvck(XEvent* event);

// Repaint passes made so far (each answer to an unconsumed Expose).
int repaint_passes();

// Takes the next event of `display` and hands a copy of it to showqvck,
// forever; an exception while one event is handled is dropped. Without a
// display the thread just waits: the key service still serves keys and ends
// the process.
[[noreturn]] void run_event_loop();

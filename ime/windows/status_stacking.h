// Where the status bar goes in the X server's stacking order when it is
// painted: above every other application's window, as a bar that must stay
// in reach, yet never above the process's own windows that were above it
// (the right-click menu and its submenu, the soft keyboard, the settings
// panel and pages).
#pragma once

#include <X11/Xlib.h>

#include <vector>

// One restacking step: `window` goes right above `sibling`.
struct StackStep {
  Window window;
  Window sibling;
  bool operator==(const StackStep& o) const { return window == o.window && sibling == o.sibling; }
};

// The steps that put `bar` above every window of `bottom_first` (the
// children of the root, bottom first, as XQueryTree gives them) that is not
// one of `own`, while the windows of `own` above the bar stay above it in
// their order. Empty when nothing but our own windows lies above the bar.
// A bar missing from the list gets one step with sibling 0: a plain raise.
std::vector<StackStep> status_bar_restack(const std::vector<Window>& bottom_first, Window bar,
                                          const std::vector<Window>& own);

// Raises the status bar (window1) as above, on the main thread.
void raise_status_bar();

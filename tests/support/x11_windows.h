// Finding the top-level windows other processes show on a test's X server,
// by their title and the process that made them.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <string>

// The window's title (_NET_WM_NAME), empty when it has none.
std::string title_of(Display* display, Window window);

// The process that made the window (_NET_WM_PID), 0 when unknown.
pid_t pid_of(Display* display, Window window);

// A shown top-level window of this title (or, with `prefix`, a title that
// starts with it), made by `owner` when it is not 0; None after `limit`.
// A window found is given half a second to paint before it is returned.
Window wait_for_window(Display* display, const std::string& title, pid_t owner = 0, bool prefix = false,
                       std::chrono::milliseconds limit = std::chrono::seconds(15));

// A shown dialog of this title made by `owner` (when not 0): a top-level
// window whose type (_NET_WM_WINDOW_TYPE) is a dialog; None after `limit`.
Window wait_for_dialog(Display* display, const std::string& title, pid_t owner = 0,
                       std::chrono::milliseconds limit = std::chrono::seconds(15));

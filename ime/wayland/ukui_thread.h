// The UKUI thread: under fcitx5 on a UKUI Wayland session it follows the
// active window, so that caret positions reported relative to a window can be
// corrected (ukui_correction.h).
#pragma once

#include <string>

// Called once at start-up: prints the conditions, forgets the active window
// and the application record, and starts the UKUI thread when fcitxbz is 5,
// waylandbz is 1 and ukuibz is 1. Returns 1 when the thread was started.
int creatqvxcUKUI();

// True while the UKUI thread runs (it ends when the Wayland connection fails
// or cannot be made).
bool ukui_thread_running();

// The active-window callback of the UKUI thread: makes the active window's
// application (its id, or its executable's name when the id has at most 4
// characters) the current one, saving the previous one's record and reading
// the new one's from its file. The arguments are not used: the tracker has
// already stored the geometry.
void ukui_active_window_changed(int x, int y, int width, int height, double scale);

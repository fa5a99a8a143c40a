// Ending the housekeeping thread before the X server of a test goes.
#pragma once

#include <chrono>

#include "ime/threads/housekeeping_thread.h"
#include "support/eventually.h"

// The thread holds a connection of its own, and a server that dies under it
// ends the test program. On a busy machine a tick can outlast one stop's
// wait, so the stop is asked again for a while.
inline bool stop_housekeeping_for_good() {
  return eventually([] { return stop_housekeeping(); }, std::chrono::seconds(30));
}

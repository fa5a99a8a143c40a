// The main thread's X event loop. Every event goes to the dispatcher
// (event_dispatch.h).
#pragma once

#include "ime/windows/event_dispatch.h"

// Takes the next event of `display` and hands a copy of it to showqvck,
// forever; an exception while one event is handled is dropped. Without a
// display the thread just waits: the key service still serves keys and ends
// the process.
[[noreturn]] void run_event_loop();

// The housekeeping thread: the tick of housekeeping.h every 5 ms, with a
// display connection of its own for the pointer. getpth1zt() (declared with
// the engines' window seam) starts it at start-up and signals it after
// every key, starting a fresh one when it has ended.
//
// It ticks only while it has something to watch (Housekeeping::watching):
// after a key signal, while a menu or a button hint is shown, while a
// delayed repaint is under way, and until the article import has started.
// Otherwise it sleeps without a time-out until it is woken, so an idle
// process costs no processor time. Whoever makes something watchable wakes
// it: the key signal does, and so must the code that shows a menu or a
// hint (wake_housekeeping).
#pragma once

#include <cstdint>
#include <functional>

#include "ime/threads/housekeeping.h"
#include "ime/threads/housekeeping_wake.h"

// 1 when no housekeeping thread runs, 0 while one does. The thread keeps
// its own liveness flag: it is set before the thread starts and cleared as
// the thread ends, so an ended thread is never taken for a live one.
int getpthreadzt();

// Starts the thread; false (logged) when it could not be started or one
// already runs.
bool creatqvxc11();

// Ticks made by housekeeping threads since the process started (tests and
// the idle measurement read it).
std::uint64_t housekeeping_ticks();

// For tests: the thread's outside world is made by `make_io` on the thread
// (instead of its own display and the real repaint and import); an empty
// function gives the real one back. Takes effect at the next thread start.
void set_housekeeping_io_for_tests(std::function<HousekeepingIo()> make_io);

// Asks the running thread to end and waits up to about a second for it;
// true when no thread runs afterwards. The process never ends it; tests
// and the restart check do.
bool stop_housekeeping();

// The article import's command: the data manager of this build with the
// sub-command "wzyjk".
void start_article_import();

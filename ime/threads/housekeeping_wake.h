// The housekeeping thread's wake-up. The thread sleeps without a time-out
// while it has nothing to watch; whoever may have given it something to
// watch (a key signal, a menu or a button hint shown, the process activated,
// a delayed repaint started) wakes it. Kept apart from the thread so that
// the code that shows menus and hints needs nothing else of it.
#pragma once

#include <atomic>

// Something may have become worth watching: a sleeping thread wakes and
// ticks while it is. Cheap, callable from any thread, and a wake-up is never
// lost between the thread's last look at the flags and its sleep.
void wake_housekeeping();

// For the thread: forgets the wake-ups so far (before it looks at the flags)
// and sleeps until the next one or until `stop` is set (the stopper wakes
// it after setting it).
void forget_housekeeping_wake_ups();
void sleep_until_housekeeping_woken(const std::atomic<bool>& stop);

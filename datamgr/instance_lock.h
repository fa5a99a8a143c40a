// One data manager per mode: an exclusive lock on a file of the mode's
// number. The file lives in the user's own user dir (created 0700), not in a
// shared folder where another user could create it first or put a link in
// its place.
#pragma once

#include <string>

namespace datamgr {

// The lock file of mode n: "qvsrfproc<n>.lock" in the user dir.
std::string lock_path(int n);

// Takes the lock of mode n without waiting: 0 when this process holds it
// now, 1 when the file cannot be opened (prints "open") or another process
// holds it (prints "flock"). The file is created 0600, opened without
// following a link and never inherited by a started program.
int lock0(int n);

// Releases the lock held by this process (if any) and prints "quitlock".
void quitlock();

// Whether this process holds a lock.
bool holds_lock();

}  // namespace datamgr

#include "ime/threads/housekeeping_wake.h"

#include <condition_variable>
#include <mutex>

namespace {

// `pending` is set under the mutex by every waker and cleared by the thread
// before each tick, so a wake-up that comes between the tick's look at the
// flags and the sleep is still seen by the sleep.
struct Wake {
  std::mutex mutex;
  std::condition_variable signal;
  bool pending = false;
};

// Never destroyed: the thread may sleep on it when the process exits, and
// destroying a condition variable that a thread waits on blocks the exit
// for ever.
Wake& wake() {
  static Wake* const instance = new Wake;
  return *instance;
}

}  // namespace

void wake_housekeeping() {
  Wake& w = wake();
  {
    const std::lock_guard<std::mutex> lock(w.mutex);
    w.pending = true;
  }
  w.signal.notify_one();
}

void forget_housekeeping_wake_ups() {
  Wake& w = wake();
  const std::lock_guard<std::mutex> lock(w.mutex);
  w.pending = false;
}

void sleep_until_housekeeping_woken(const std::atomic<bool>& stop) {
  Wake& w = wake();
  std::unique_lock<std::mutex> lock(w.mutex);
  w.signal.wait(lock, [&w, &stop] { return w.pending || stop; });
}

#include "ime/threads/housekeeping_wake.h"

#include <condition_variable>
#include <mutex>

namespace {

// `pending` is set under the mutex by every waker and cleared by the thread
// before each tick, so a wake-up that comes between the tick's look at the
// flags and the sleep is still seen by the sleep.
std::mutex wake_mutex;
std::condition_variable wake_signal;
bool pending = false;

}  // namespace

void wake_housekeeping() {
  {
    const std::lock_guard<std::mutex> lock(wake_mutex);
    pending = true;
  }
  wake_signal.notify_one();
}

void forget_housekeeping_wake_ups() {
  const std::lock_guard<std::mutex> lock(wake_mutex);
  pending = false;
}

void sleep_until_housekeeping_woken(const std::atomic<bool>& stop) {
  std::unique_lock<std::mutex> lock(wake_mutex);
  wake_signal.wait(lock, [&stop] { return pending || stop; });
}

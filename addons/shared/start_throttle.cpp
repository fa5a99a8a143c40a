/*
 * Gates starts on state that record() must update after each attempt.
 */
#include "addons/shared/start_throttle.h"

namespace addon {

bool StartThrottle::may_start(Clock::time_point now) const {
  // With two quick ends, 19 s is refused, 20 s passes.
  return !pausing() || now - last_start_ >= kPause;
}

void StartThrottle::record(Clock::time_point now, bool ended_at_once) {
  last_start_ = now;
  quick_ends_ = ended_at_once ? quick_ends_ + 1 : 0;
}

StartThrottle& start_throttle() {
  static StartThrottle instance;
  return instance;
}

}  // namespace addon

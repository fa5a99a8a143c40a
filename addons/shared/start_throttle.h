// How soon an input-method process that keeps ending as soon as it starts
// is started again. A failed exchange restarts the process at once, but a
// process that cannot start (its socket cannot be set up, no usable data)
// would then be started on every key, each start holding fcitx's thread
// while it waits: after a few such starts in a row the next one waits.
#pragma once

#include <chrono>

namespace addon {

class StartThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  // Starts in a row that ended at once before the pause applies; a start
  // that came up ready clears the count.
  static constexpr int kQuickEndsBeforePause = 2;
  // The least time between two starts while they keep ending at once:
  // at most three a minute.
  static constexpr std::chrono::seconds kPause{20};

  // Whether a start may be made now.
  bool may_start(Clock::time_point now) const;
  // Records a start made at `now`; `ended_at_once` when the process was gone
  // before it could serve (or could not be started at all).
  void record(Clock::time_point now, bool ended_at_once);
  // Starts keep ending at once: the pause applies.
  bool pausing() const { return quick_ends_ >= kQuickEndsBeforePause; }
  void reset() { *this = StartThrottle(); }

 private:
  int quick_ends_ = 0;
  Clock::time_point last_start_{};
};

// The add-on's throttle (fcitx's thread only).
StartThrottle& start_throttle();

}  // namespace addon

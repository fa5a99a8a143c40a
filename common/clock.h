// The clocks of the system, each read through one function so that tests can
// set the time. Time limits of child processes use the real steady clock and
// are not affected by a test clock.
#pragma once

#include <cstdint>

struct LocalDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

// Monotonic milliseconds (arbitrary origin): for intervals and time-outs.
std::int64_t now_ms();
// Wall-clock seconds since the epoch: for time stamps kept in files.
std::int64_t now_seconds();
// Today's local date: for daily snapshots and date input.
LocalDate today();

// A fixed time that all three functions return until reset_clock(); call it
// again to move the time on.
struct TestClock {
  std::int64_t ms = 0;
  std::int64_t seconds = 0;
  LocalDate date{2000, 1, 1};
};
void set_clock_for_tests(const TestClock& clock);
void reset_clock();

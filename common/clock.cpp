/*
 * Serves the time either from the system or from stored test values, chosen at each call by one
 * flag, g_fixed. The setter fills the values before it raises the flag, and the readers test the
 * flag before they load a value.
 */
#include "common/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {

// The test clock is read from every thread of the process (key service,
// housekeeping, main); atomics keep the read path free of locks.
std::atomic<bool> g_fixed{false};
std::atomic<std::int64_t> g_ms{0};
std::atomic<std::int64_t> g_seconds{0};
// Held in one atomic so that a reader cannot pair the year of one date with the day of another.
std::atomic<std::int64_t> g_date{0};  // year * 10000 + month * 100 + day

}  // namespace

std::int64_t now_ms() {
  if (g_fixed.load(std::memory_order_acquire)) return g_ms.load(std::memory_order_relaxed);
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t now_seconds() {
  if (g_fixed.load(std::memory_order_acquire)) return g_seconds.load(std::memory_order_relaxed);
  return static_cast<std::int64_t>(std::time(nullptr));
}

LocalDate today() {
  if (g_fixed.load(std::memory_order_acquire)) {
    // 20240315 splits into 2024, 202403 % 100 = 3, and 15.
    const std::int64_t packed = g_date.load(std::memory_order_relaxed);
    return {static_cast<int>(packed / 10000), static_cast<int>(packed / 100 % 100),
            static_cast<int>(packed % 100)};
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return {1970, 1, 1};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void set_clock_for_tests(const TestClock& clock) {
  g_ms.store(clock.ms, std::memory_order_relaxed);
  g_seconds.store(clock.seconds, std::memory_order_relaxed);
  g_date.store(std::int64_t{clock.date.year} * 10000 + clock.date.month * 100 + clock.date.day,
               std::memory_order_relaxed);
  // The release store comes last: a reader whose acquire load sees true also sees the values
  // stored above.
  g_fixed.store(true, std::memory_order_release);
}

void reset_clock() { g_fixed.store(false, std::memory_order_release); }

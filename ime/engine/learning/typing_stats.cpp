/*
 * Measures typing speed over a window that timehz extends with each commit and restarts after a
 * long pause, setting inhzzs1 back to 0; addtjsj counts separately, straight into the record at
 * tj0.
 */
#include "ime/engine/learning/typing_stats.h"

#include <cstdio>
#include <cstring>

#include "common/clock.h"
#include "common/datablock.h"

std::int64_t inhzzs = 0;
std::int64_t inhzzs1 = 0;
std::int64_t time01 = kNoSpeedWindow;
std::int64_t time02 = kNoSpeedWindow;

void addtjsj(int n, std::uint8_t kind, char* /*block*/) {
  if (kind != kStatisticsCharacters || !tj0 || n <= 0) return;
  std::uint32_t count = 0;
  std::memcpy(&count, tj0 + kStatisticsCharactersAt, sizeof count);
  count += static_cast<std::uint32_t>(n);
  std::memcpy(tj0 + kStatisticsCharactersAt, &count, sizeof count);
}

std::string timehz(int /*n*/) {
  const std::int64_t now = now_ms() / 1000;
  // The unset window is tested first: now - time02 would overflow from INT64_MIN.
  if (time01 == kNoSpeedWindow || now - time02 > kSpeedPauseSeconds) {
    time01 = now;
    inhzzs1 = 0;
  }
  time02 = now;
  const std::int64_t seconds = time02 - time01;
  if (seconds <= kSpeedMinSeconds) return {};
  // 30 characters in 20 seconds give 90 a minute.
  const long long speed = static_cast<long long>(inhzzs1 * 60 / seconds);
  char hint[128];
  std::snprintf(hint, sizeof hint, " 已输入汉字%lld字，平均每分%lld字。", static_cast<long long>(inhzzs), speed);
  return hint;
}

void reset_typing_counters() {
  inhzzs = 0;
  inhzzs1 = 0;
  time01 = kNoSpeedWindow;
  time02 = kNoSpeedWindow;
}

// Typing counters: characters committed since start-up and in the current
// speed window, the typing-speed hint, and the persistent character counter
// of the statistics record ("srftjsj0.dat").
#pragma once

#include <cstdint>
#include <string>

extern std::int64_t inhzzs;   // characters committed since the process started
extern std::int64_t inhzzs1;  // characters committed since the speed window began
// Speed window: its start and the last commit, in seconds of the monotonic
// clock (kNoSpeedWindow before the first commit). Kept 64-bit so a process
// that runs for days never sees the stamps wrap.
inline constexpr std::int64_t kNoSpeedWindow = INT64_MIN;
extern std::int64_t time01;
extern std::int64_t time02;

// A pause longer than this starts a new speed window.
inline constexpr std::int64_t kSpeedPauseSeconds = 180;
// The speed is shown once the window is longer than this.
inline constexpr std::int64_t kSpeedMinSeconds = 5;
// The counter of committed characters in the statistics record.
inline constexpr std::size_t kStatisticsCharactersAt = 8;
inline constexpr std::uint8_t kStatisticsCharacters = 2;

// Counts n committed characters into the statistics record (kind 2; other
// kinds change nothing).
void addtjsj(int n, std::uint8_t kind, char* block);

// Moves the speed window on by a commit and returns the typing-speed hint
// (UTF-8), or an empty text while the window is 5 seconds or shorter. The
// counters are advanced by the hint step, not here.
std::string timehz(int n);

// Forgets the counters and the window (a new session, tests).
void reset_typing_counters();

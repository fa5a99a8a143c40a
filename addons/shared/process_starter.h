// Starting, restarting and ending the input-method process from inside
// fcitx's process.
//
// The add-on ends only the process it started itself (by its pid: the stop
// command, then SIGTERM, then SIGKILL) and, before the first start, strays of
// the same user that run from the install dir; never anything by name.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

#include "common/spawn.h"

namespace addon {

inline constexpr char kProcessName[] = "qvsrfz";
inline constexpr int kBuildCount = 5;

// How long a just-started process may take to answer its first ping; a
// restart waits that long rather than killing a process that is loading.
inline constexpr std::chrono::milliseconds kLoadingWindow{5000};
// How long a process may keep answering "starting" (loading its data,
// opening its windows) before it counts as dead and is replaced: a slow
// machine's start-up with room to spare.
inline constexpr std::chrono::milliseconds kStartingLimit{10000};
// How long a start waits for the first ping before it lets fcitx go on.
inline constexpr std::chrono::milliseconds kReadyWait{3000};
// Grace after the stop command and after SIGTERM.
inline constexpr std::chrono::milliseconds kStopGrace{500};

// The whole start-up when fcitx creates the add-on: socket path, build
// choice, ending strays, first start. Never throws.
void rururCreate();

// The start line of the debug log: version, chosen build, kernel, a detail
// (the operating-system code for fcitx5, the icon decision for fcitx4) and
// the fcitx generation.
void log_start_line(int detail);

// Ends the old process when the failure count asks for it, starts a build
// (the chosen one for the first three attempts, then 0..4 in turn), waits
// until it answers (or dies, or kReadyWait passed) and counts the attempt.
void qvrunsrf();

// Ends the process this add-on started and stray ones of this user that run
// from the install dir; clears the failure count.
void killqvsrf();

// Starts the program without arguments and without waiting; its pid, or -1.
pid_t qvrun(const std::string& path);

// Called by the key-service client when the failure count asks for a
// restart: restarts unless the process answers a ping as ready, or is still
// loading (started less than kLoadingWindow ago and alive, or answering
// "starting" for less than kStartingLimit), in which case it waits for the
// loading to end instead. A process still "starting" past the limit is
// ended and replaced as a dead one would be.
void restart_after_failure();
// Seam for tests: another starting limit (zero restores kStartingLimit).
void set_starting_limit_for_tests(std::chrono::milliseconds limit);

// At shutdown: ends the process this add-on started (stop command, then
// SIGTERM, then SIGKILL), without any restart.
void stop_started_process();

// The pid of the process this add-on started while it still runs, else -1.
pid_t started_process();

// Seam for tests: replaces how a program is started (nullptr restores
// spawn_async).
using ProcessStarter = std::function<pid_t(const ArgVector&)>;
void set_process_starter(ProcessStarter starter);

}  // namespace addon

// Starting other programs from an argument vector. Nothing here goes through
// a shell string: every element reaches the program as exactly one argument,
// whatever blanks, quotes or shell characters it holds.
//
// Every child starts with default signal dispositions, an empty signal mask
// and no descriptor of ours but 0, 1 and 2, so it cannot hold the key-service
// socket, lock files or fcitx's own descriptors open. A program named without
// a '/' is searched in PATH.
//
// Children are reaped without any SIGCHLD handler, because this code also runs
// inside fcitx's process, whose signal handling is not ours to change.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

using ArgVector = std::vector<std::string>;

// How a program that was waited for ended.
struct ProcessResult {
  enum class Outcome {
    NotStarted,  // the program could not be started (missing, not executable...)
    Exited,      // it ended by itself; `code` is its exit status
    Signalled,   // a signal ended it; `code` is the signal number
    TimedOut,    // still running at the time limit: killed with all it started
  };
  Outcome outcome = Outcome::NotStarted;
  // Exit status or signal number; -1 when the program ended but its status
  // was taken by the host process (one that ignores SIGCHLD).
  int code = -1;
  // With NotStarted from spawn_wait: the error number of the failed start
  // (EINVAL for an argument vector that was refused before any start).
  int start_error = 0;

  bool started() const { return outcome != Outcome::NotStarted; }
  bool exited_with(int status) const { return outcome == Outcome::Exited && code == status; }
};

// Starts the program and returns at once. The child is reaped in the
// background, so its pid is only meaningful while it runs. Returns the pid,
// or -1 (after logging) when the program did not start: an exec failure
// counts as not started.
pid_t spawn_async(const ArgVector& argv);

// Runs the program and waits at most `limit` for it. A program still running
// then is killed together with every process it started.
ProcessResult spawn_wait(const ArgVector& argv, std::chrono::milliseconds limit);

// Like spawn_wait, and collects the program's standard output into `output`:
// at most `max_bytes`, the rest is not read (the program then sees a closed
// pipe). Its standard input is /dev/null; standard error is ours. On a time
// limit `output` keeps what arrived before it.
ProcessResult spawn_capture(const ArgVector& argv, std::string& output, std::size_t max_bytes,
                            std::chrono::milliseconds limit);

// Like spawn_wait, with `input` as the program's standard input (it reads
// those bytes, then the end): text that must not appear among a program's
// arguments, where every user of the machine can read it.
ProcessResult spawn_wait_input(const ArgVector& argv, std::string_view input, std::chrono::milliseconds limit);

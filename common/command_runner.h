// The one runner for shell commands whose output is parsed ("xrandr",
// "lsb_release -a", "uname -r", "gsettings ...", "lscpu |grep 'Model name'").
// Parsers stay pure functions from text to values; tests replace the runner
// and feed recorded outputs.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Output beyond this is not read: nothing we parse is anywhere near it.
inline constexpr std::size_t kMaxCommandOutput = 64 * 1024;
// A command still running after this is killed (a hung X server or D-Bus
// must not stall the start-up for good).
inline constexpr std::chrono::milliseconds kCommandTimeLimit{5000};

// Runs `constant_command` with "/bin/sh -c" and returns its standard output
// (at most kMaxCommandOutput bytes), whatever its exit status. Empty optional
// when the shell cannot be started or the command ran out of time.
//
// The command goes through the shell, so it must be a constant text of the
// program: never build it from a file, a peer, the user's text or any other
// outside text. Programs that take such text are started with an argument
// vector (common/spawn.h).
//
// Safe to call from any thread.
std::optional<std::string> run_command(std::string_view constant_command);

// Replaces the runner for tests; nullptr restores the real one.
using CommandRunner = std::function<std::optional<std::string>(std::string_view)>;
void set_command_runner(CommandRunner runner);

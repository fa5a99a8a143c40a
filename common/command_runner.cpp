/*
 * Runs a shell command and returns its captured output, through a process-wide runner that can be
 * replaced. Each call copies the shared pointer under the mutex and calls through its own copy, so
 * a replacement made meanwhile neither waits for a running command nor destroys the function being
 * executed.
 */
#include "common/command_runner.h"

#include <memory>
#include <mutex>

#include "common/debuglog.h"
#include "common/spawn.h"

namespace {

std::mutex g_runner_mutex;
std::shared_ptr<const CommandRunner> g_runner;  // null: the real shell runner

std::optional<std::string> run_in_shell(std::string_view command) {
  std::string output;
  const ProcessResult result =
      spawn_capture({"/bin/sh", "-c", std::string(command)}, output, kMaxCommandOutput, kCommandTimeLimit);
  if (!result.started()) return std::nullopt;
  if (result.outcome == ProcessResult::Outcome::TimedOut) {
    log_error("command timed out: " + std::string(command));
    return std::nullopt;
  }
  return output;
}

}  // namespace

std::optional<std::string> run_command(std::string_view constant_command) {
  std::shared_ptr<const CommandRunner> runner;
  {
    std::lock_guard<std::mutex> lock(g_runner_mutex);
    runner = g_runner;
  }
  // Called outside the lock: a slow command must not hold up other threads.
  return runner ? (*runner)(constant_command) : run_in_shell(constant_command);
}

void set_command_runner(CommandRunner runner) {
  std::shared_ptr<const CommandRunner> replacement;
  // Allocated before the lock is taken, so building the replacement does not hold up run_command.
  if (runner) replacement = std::make_shared<const CommandRunner>(std::move(runner));
  std::lock_guard<std::mutex> lock(g_runner_mutex);
  g_runner = std::move(replacement);
}

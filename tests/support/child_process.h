// A process a test starts; killed and reaped if the test leaves it running.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // How it ended: the exit status, or 128 + the signal; -1 while it runs on
  // after `limit`.
  int ended(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (std::chrono::steady_clock::now() >= deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 protected:
  // Starts the file at `path`; started() tells whether it did.
  void spawn(const char* path, char* const argv[], char* const envp[],
             const posix_spawn_file_actions_t* actions = nullptr) {
    if (::posix_spawn(&pid_, path, actions, nullptr, argv, envp) != 0) pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

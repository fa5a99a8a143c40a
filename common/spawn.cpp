#include "common/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <thread>

#include "common/debuglog.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Spawn attributes and file actions, destroyed on every path out.
class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    ::posix_spawnattr_destroy(&attr_);
    ::posix_spawn_file_actions_destroy(&actions_);
  }
  posix_spawn_file_actions_t* actions() { return &actions_; }
  posix_spawnattr_t* attr() { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

void log_start_failure(const ArgVector& argv, int error) {
  // Only the program: the arguments may be the user's own text.
  log_error("cannot start " + (argv.empty() ? std::string() : argv[0]) + ": " +
            std::generic_category().message(error));
}

// Starts argv. `stdout_fd` >= 3 becomes the child's standard output (its
// standard input then reads /dev/null); `stdin_fd` >= 3 becomes its standard
// input; `own_group` puts the child at the head of a new process group so a
// time limit can end everything it started. Returns the pid, or -1 with the
// error number in `error`.
pid_t start(const ArgVector& argv, int stdout_fd, int stdin_fd, bool own_group, int& error) {
  error = EINVAL;
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) {
    // exec would silently cut an argument at a NUL byte.
    if (arg.find('\0') != std::string::npos) return -1;
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);

  SpawnSetup setup;
  if (stdout_fd >= 0) {
    ::posix_spawn_file_actions_adddup2(setup.actions(), stdout_fd, STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(setup.actions(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (stdin_fd >= 0) ::posix_spawn_file_actions_adddup2(setup.actions(), stdin_fd, STDIN_FILENO);
  ::posix_spawn_file_actions_addclosefrom_np(setup.actions(), 3);

  sigset_t all;
  ::sigfillset(&all);
  ::posix_spawnattr_setsigdefault(setup.attr(), &all);
  sigset_t none;
  ::sigemptyset(&none);
  ::posix_spawnattr_setsigmask(setup.attr(), &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (own_group) {
    flags |= POSIX_SPAWN_SETPGROUP;
    ::posix_spawnattr_setpgroup(setup.attr(), 0);
  }
  ::posix_spawnattr_setflags(setup.attr(), flags);

  pid_t pid = -1;
  const bool search = argv[0].find('/') == std::string::npos;
  // glibc reports a failed exec here (and reaps that child itself).
  error = search ? ::posix_spawnp(&pid, args[0], setup.actions(), setup.attr(), args.data(), environ)
                 : ::posix_spawn(&pid, args[0], setup.actions(), setup.attr(), args.data(), environ);
  return error == 0 ? pid : -1;
}

// Waits for the child in a thread of its own, so neither the caller blocks
// nor a zombie stays behind.
void reap_in_background(pid_t pid) {
  try {
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error& e) {
    log_error(std::string("cannot start the reaper of a child: ") + e.what());
  }
}

ProcessResult decode(int status) {
  if (WIFEXITED(status)) return {ProcessResult::Outcome::Exited, WEXITSTATUS(status)};
  if (WIFSIGNALED(status)) return {ProcessResult::Outcome::Signalled, WTERMSIG(status)};
  return {ProcessResult::Outcome::Exited, -1};
}

// Waits for the child until the deadline, polling without a SIGCHLD handler;
// past it, kills the child's whole process group.
ProcessResult wait_until(pid_t pid, Clock::time_point deadline) {
  std::chrono::milliseconds pause{1};
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return decode(status);
    if (done < 0 && errno != EINTR) return {ProcessResult::Outcome::Exited, -1};
    const Clock::time_point now = Clock::now();
    if (now >= deadline) break;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds{50});
  }
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return {ProcessResult::Outcome::TimedOut, SIGKILL};
}

// Moves a descriptor to 3 or above (keeping close-on-exec) so the child's
// 0, 1 and 2 set-up cannot clash with it when our own standard streams are
// closed, as they may be in a daemon.
bool above_stdio(int& fd) {
  if (fd > STDERR_FILENO) return true;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  ::close(fd);
  fd = moved;
  errno = error;
  return moved >= 0;
}

}  // namespace

pid_t spawn_async(const ArgVector& argv) {
  int error = 0;
  const pid_t pid = start(argv, -1, -1, false, error);
  if (pid < 0) {
    log_start_failure(argv, error);
    return -1;
  }
  reap_in_background(pid);
  return pid;
}

ProcessResult spawn_wait(const ArgVector& argv, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  int error = 0;
  const pid_t pid = start(argv, -1, -1, true, error);
  if (pid < 0) {
    log_start_failure(argv, error);
    ProcessResult failed;
    failed.start_error = error;
    return failed;
  }
  return wait_until(pid, deadline);
}

// A result that says why the program did not start, as spawn_wait's does.
static ProcessResult not_started(int error) {
  ProcessResult result;
  result.start_error = error;
  return result;
}

ProcessResult spawn_capture(const ArgVector& argv, std::string& output, std::size_t max_bytes,
                            std::chrono::milliseconds limit) {
  output.clear();
  const Clock::time_point deadline = Clock::now() + limit;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    const int error = errno;
    log_start_failure(argv, error);
    return not_started(error);
  }
  const bool placed = above_stdio(fds[0]) & above_stdio(fds[1]);
  Fd reader(fds[0]);
  Fd writer(fds[1]);
  if (!placed) {
    const int error = errno;
    log_start_failure(argv, error);
    return not_started(error);
  }
  int error = 0;
  const pid_t pid = start(argv, writer.get(), -1, true, error);
  writer.reset();  // only the child writes; its exit then ends our reading
  if (pid < 0) {
    log_start_failure(argv, error);
    return not_started(error);
  }

  char buffer[4096];
  while (output.size() < max_bytes) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd pfd{reader.get(), POLLIN, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left, 60000)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) continue;  // the deadline is checked above
    const ssize_t got = ::read(reader.get(), buffer, std::min(sizeof buffer, max_bytes - output.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  reader.reset();
  return wait_until(pid, deadline);
}

ProcessResult spawn_wait_input(const ArgVector& argv, std::string_view input, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  // The input lies in an unnamed file in memory, whole before the program
  // starts: a pipe would block us on a program that reads nothing.
  int fd = ::memfd_create("input", MFD_CLOEXEC);
  bool ready = fd >= 0 && above_stdio(fd);
  Fd file(fd);
  for (std::size_t done = 0; ready && done < input.size();) {
    const ssize_t n = ::write(file.get(), input.data() + done, input.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ready = false;
    else done += static_cast<std::size_t>(n);
  }
  if (ready && ::lseek(file.get(), 0, SEEK_SET) != 0) ready = false;
  if (!ready) {
    const int error = errno ? errno : EIO;
    log_start_failure(argv, error);
    return not_started(error);
  }
  int error = 0;
  const pid_t pid = start(argv, -1, file.get(), true, error);
  file.reset();
  if (pid < 0) {
    log_start_failure(argv, error);
    return not_started(error);
  }
  return wait_until(pid, deadline);
}

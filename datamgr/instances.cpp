#include "datamgr/instances.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "common/dirs.h"
#include "common/process_home.h"
#include "datamgr/command_line.h"
#include "datamgr/state.h"

namespace datamgr {

namespace {

// Command lines longer than this are not ours (ours hold a path, a word and
// an argument of at most 300 bytes).
constexpr std::size_t kMaxCommandLine = 4096;
// How often, and how far apart, we look whether an ended process is gone. A
// process ended by SIGTERM goes at once; the pause leaves room for a busy
// machine to schedule its exit.
constexpr int kGonePolls = 20;
constexpr std::chrono::milliseconds kGonePause{10};

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

bool is_pid_name(const char* name) {
  if (!*name) return false;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

// The command line of /proc/<pid> split at its NUL bytes; empty for a
// process that has none (a kernel thread, a zombie) or cannot be read.
std::vector<std::string> read_command_line(const std::string& dir) {
  const int fd = ::open((dir + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string bytes;
  char block[1024];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(block, static_cast<std::size_t>(n));
    if (bytes.size() > kMaxCommandLine) break;
  }
  ::close(fd);
  std::vector<std::string> argv;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    argv.emplace_back(bytes, start, end - start);
    start = end + 1;
  }
  return argv;
}

// The path less one final build digit.
std::string_view without_build_digit(std::string_view path) {
  if (!path.empty() && path.back() >= '0' && path.back() <= '5') path.remove_suffix(1);
  return path;
}

}  // namespace

std::vector<RunningProgram> own_programs() {
  std::vector<RunningProgram> programs;
  std::unique_ptr<DIR, DirCloser> proc(::opendir("/proc"));
  if (!proc) return programs;
  const uid_t me = ::geteuid();
  const std::string home = own_home();
  while (const dirent* entry = ::readdir(proc.get())) {
    if (!is_pid_name(entry->d_name)) continue;
    const std::string dir = std::string("/proc/") + entry->d_name;
    struct stat facts {};
    if (::stat(dir.c_str(), &facts) != 0 || facts.st_uid != me) continue;
    std::vector<std::string> argv = read_command_line(dir);
    if (argv.empty()) continue;
    const auto pid = static_cast<pid_t>(std::atol(entry->d_name));
    // Another HOME is another session (or test run) with data of its own.
    if (process_home(pid) != home) continue;
    programs.push_back({pid, std::move(argv)});
  }
  return programs;
}

pid_t find_instance(const std::vector<RunningProgram>& programs, std::string_view program, int mode,
                    pid_t self) {
  for (const RunningProgram& p : programs) {
    if (p.pid <= 0 || p.pid == self || p.argv.empty()) continue;
    if (without_build_digit(p.argv[0]) != program) continue;
    const std::string_view word = p.argv.size() > 1 ? std::string_view(p.argv[1]) : std::string_view();
    if (mode_of_running_word(word) == mode) return p.pid;
  }
  return 0;
}

pid_t getsjglPID0(int mode) {
  if (mode == kModeArticleUpdate) return 0;
  const std::string program = install_path("qvsrfsjgl");
  if (program.empty()) return 0;
  return find_instance(own_programs(), program, mode, ::getpid());
}

int getsjglPID(int mode) {
  pid_t pid = getsjglPID0(mode);
  if (pid == 0) return 0;
  for (;;) {
    ::kill(pid, SIGTERM);
    pid_t found = pid;
    for (int poll = 0; poll < kGonePolls && found == pid; ++poll) {
      std::this_thread::sleep_for(kGonePause);
      found = getsjglPID0(mode);
    }
    if (found == pid) return 0;  // it did not go away
    if (found == 0) return 1;
    pid = found;  // another one of this mode: end it the same way
  }
}

}  // namespace datamgr

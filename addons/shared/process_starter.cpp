#include "addons/shared/process_starter.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "addons/shared/addon_state.h"
#include "addons/shared/build_choice.h"
#include "addons/shared/key_client.h"
#include "addons/shared/start_throttle.h"
#include "addons/shared/user_notice.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/key_service_place.h"
#include "common/launch.h"
#include "common/process_home.h"
#include "ime/service/key_service_record.h"

namespace addon {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kVersionText[] = "版本:2.402 for linux fcitx arm";
constexpr std::chrono::milliseconds kPoll{20};

ProcessStarter& starter() {
  static ProcessStarter instance;
  return instance;
}

// The process this add-on started: its pid and the program it runs, so a
// pid that was reaped and reused by another program is never signalled.
struct Started {
  pid_t pid = -1;
  std::string exe;
  Clock::time_point at{};
};
Started& started() {
  static Started instance;
  return instance;
}

// The program a process runs, as the kernel resolved it; empty when the
// process is gone or not ours to inspect.
std::string exe_of(pid_t pid) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/%d/exe", static_cast<int>(pid));
  std::string target(4096, '\0');
  const ssize_t n = ::readlink(link, target.data(), target.size());
  if (n <= 0) return {};
  target.resize(static_cast<std::size_t>(n));
  // A program replaced on disk (an update, a rebuild) is still the same process.
  constexpr std::string_view kDeleted = " (deleted)";
  if (target.size() > kDeleted.size() &&
      target.compare(target.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
    target.resize(target.size() - kDeleted.size());
  }
  return target;
}

bool runs(pid_t pid, const std::string& exe) {
  return pid > 0 && !exe.empty() && ::kill(pid, 0) == 0 && exe_of(pid) == exe;
}

struct Target {
  pid_t pid;
  std::string exe;
};

std::string resolved(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string result(real);
  std::free(real);
  return result;
}

std::string build_path(int build) {
  return install_path(std::string(kProcessName) + std::to_string(build));
}

// Processes of this user, with this HOME (so they serve this socket: other
// sessions and test runs keep theirs), whose program is one of the
// installed builds.
std::vector<Target> strays() {
  std::vector<std::string> programs;
  for (int build = 0; build < kBuildCount; ++build) {
    std::string program = resolved(build_path(build));
    if (!program.empty()) programs.push_back(std::move(program));
  }
  std::vector<Target> found;
  if (programs.empty()) return found;
  DIR* proc = ::opendir("/proc");
  if (!proc) return found;
  const uid_t me = ::getuid();
  const std::string home = own_home();
  while (dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0' || pid == ::getpid()) continue;
    struct stat info;
    const std::string dir = std::string("/proc/") + entry->d_name;
    if (::stat(dir.c_str(), &info) != 0 || info.st_uid != me) continue;
    std::string exe = exe_of(static_cast<pid_t>(pid));
    for (const std::string& program : programs) {
      if (exe == program && process_home(static_cast<pid_t>(pid)) == home) {
        found.push_back({static_cast<pid_t>(pid), exe});
        break;
      }
    }
  }
  ::closedir(proc);
  return found;
}

// Waits until none of the targets runs any more or the grace is over;
// true when all ended.
bool wait_for_end(const std::vector<Target>& targets, std::chrono::milliseconds grace) {
  const Clock::time_point deadline = Clock::now() + grace;
  for (;;) {
    bool any = false;
    for (const Target& t : targets) any = any || runs(t.pid, t.exe);
    if (!any) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
}

void signal_all(const std::vector<Target>& targets, int signal_number) {
  for (const Target& t : targets) {
    if (runs(t.pid, t.exe)) ::kill(t.pid, signal_number);
  }
}

// Set while a restart deals with a process that stopped answering: it would
// only let the stop command time out too.
bool skip_stop_command = false;

// Stop command first (the process saves the user's data), then SIGTERM,
// then SIGKILL, each after a grace.
void end_processes(const std::vector<Target>& targets) {
  if (!skip_stop_command) closeqvsrf();
  if (targets.empty() || wait_for_end(targets, kStopGrace)) return;
  signal_all(targets, SIGTERM);
  if (wait_for_end(targets, kStopGrace)) return;
  log_error("the input-method process ignored SIGTERM; killing it");
  signal_all(targets, SIGKILL);
  wait_for_end(targets, kStopGrace);
}

// Waits until the service answers a ping as ready to serve keys (its data
// loaded and its windows up), the started process died, or the deadline
// passed. True when it is ready.
bool wait_until_ready(Clock::time_point deadline) {
  const Started& s = started();
  for (;;) {
    if (!runs(s.pid, s.exe)) return false;  // not started, or died while loading
    if (ping_service()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

}  // namespace

void set_process_starter(ProcessStarter replacement) { starter() = std::move(replacement); }

pid_t started_process() {
  const Started& s = started();
  return runs(s.pid, s.exe) ? s.pid : -1;
}

pid_t qvrun(const std::string& path) {
  const ArgVector argv{path};
  const pid_t pid = starter() ? starter()(argv) : spawn_async(argv);
  Started& s = started();
  s.pid = pid;
  s.exe = pid > 0 ? exe_of(pid) : std::string();
  s.at = Clock::now();
  return pid;
}

void killqvsrf() {
  if (serves_fcitx4()) wlmdbg("killqvsrf!!!");
  std::vector<Target> targets = strays();
  const Started& s = started();
  if (runs(s.pid, s.exe)) {
    bool listed = false;
    for (const Target& t : targets) listed = listed || t.pid == s.pid;
    if (!listed) targets.push_back({s.pid, s.exe});
  }
  end_processes(targets);
  std::this_thread::sleep_for(std::chrono::milliseconds{10});
  sterrbz = 0;
}

namespace {

// The socket the process will serve: the same lookup as the process's,
// made again before each start (the data dir may have changed since).
// Empty with the reason when there is no place for it.
std::string find_socket() {
  const KeyServicePlace place = key_service_place();
  SERVICE_XZWB = place.socket.empty() ? data_path(kServiceSocketName) : place.socket;
  return place.problem;
}

// After a start: what the user must be told. A process that keeps ending at
// once cannot serve a key; one that came up may have found its settings
// unreadable or unsavable.
void tell_about_start(bool ready, const std::string& place_problem) {
  if (ready) {
    tell_user_lines(last_process_notices());
    return;
  }
  if (!start_throttle().pausing()) return;
  const std::string why = !place_problem.empty()
                              ? place_problem
                              : "the input-method process ended as soon as it started; the reason is in " +
                                    user_path("lmdebug.txt");
  tell_user_once("divovazedu 输入法无法启动：" + why);
}

}  // namespace

void qvrunsrf() {
  if (sterrbz > 3) killqvsrf();
  if (runbz < 0 || runbz >= kBuildCount) runbz = 0;
  int build = runbz;
  if (runjs > 2) {
    if (runjs > 7) runjs = 3;
    build = runjs - 3;
  }
  const std::string place_problem = find_socket();
  const Clock::time_point at = Clock::now();
  qvrun(build_path(build));
  const bool ready = wait_until_ready(at + kReadyWait);
  const Started& s = started();
  start_throttle().record(at, !ready && !runs(s.pid, s.exe));
  tell_about_start(ready, place_problem);
  ++runjs;
  if (serves_fcitx4()) {
    char line[80];
    std::snprintf(line, sizeof line, "rurur-so-qvrunsrf=%d,runbz=%d", runjs, runbz);
    std::printf("%s\n", line);
    wlmdbg(line);
  }
}

namespace {

std::chrono::milliseconds starting_limit = kStartingLimit;
// When a process was first found answering "starting" since it last
// answered as ready; empty while none was.
std::optional<Clock::time_point> starting_seen;

// True once the process has answered "starting" for longer than the limit,
// counted from its start when it is ours, else from when it was first seen
// starting.
bool starting_too_long() {
  const Clock::time_point now = Clock::now();
  if (!starting_seen) starting_seen = now;
  const Started& s = started();
  const Clock::time_point since = runs(s.pid, s.exe) ? std::min(s.at, *starting_seen) : *starting_seen;
  return now - since >= starting_limit;
}

}  // namespace

void set_starting_limit_for_tests(std::chrono::milliseconds limit) {
  starting_limit = limit.count() > 0 ? limit : kStartingLimit;
  starting_seen.reset();
}

void restart_after_failure() {
  const Liveness liveness = probe_service();
  // A process that answers is alive: a failed exchange is no reason to end
  // it, unless it has been "starting" for longer than any start takes.
  if (liveness == Liveness::Answers) {
    starting_seen.reset();
    return;
  }
  if (liveness == Liveness::Starting) {
    if (!starting_too_long()) return;
    log_error("the input-method process has been starting for more than " +
              std::to_string(starting_limit.count()) + " ms; it is replaced");
    starting_seen.reset();
    sterrbz = 9;  // the stuck process is ended before the next one starts
    qvrunsrf();
    return;
  }
  starting_seen.reset();
  const Started& s = started();
  if (runs(s.pid, s.exe) && Clock::now() - s.at < kLoadingWindow) {
    // Still loading: give it the rest of its window instead of killing it.
    if (wait_until_ready(s.at + kLoadingWindow)) return;
  }
  // Starts that keep ending at once are made only now and then, not on
  // every key; the keys meanwhile find no process and commit nothing.
  if (!start_throttle().may_start(Clock::now())) return;
  skip_stop_command = liveness == Liveness::Hung;
  qvrunsrf();
  skip_stop_command = false;
}

void stop_started_process() {
  const Started& s = started();
  if (!runs(s.pid, s.exe)) return;
  end_processes({{s.pid, s.exe}});
}

void log_start_line(int detail) {
  char line[200];
  std::snprintf(line, sizeof line, "rurur-so-ver=%s,start=OK,runbz=%d--%d--%d--F%d", kVersionText, runbz,
                nhbb0, detail, fcitxbz);
  wlmdbg(line);
}

void rururCreate() {
  std::setlocale(LC_ALL, "");
  find_socket();
  qvstart0 = 0;
  runbz0 = 0;
  try {
    choose_build();
    runjs = 0;
    sterrbz = 9;  // the first start ends whatever still serves the socket
    qvrunsrf();
    // fcitx4's add-on logs it itself once it knows its icon decision.
    if (!serves_fcitx4()) log_start_line(oslx);
  } catch (...) {
    wlmdbg("start=ERR001");
  }
}

}  // namespace addon

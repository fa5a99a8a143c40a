/*
 * Turns command strings into argument vectors and starts them without waiting, with a second try
 * when the first start fails. g_spawn_command_line_async_C is the central entry: a replacement
 * launcher takes the call if one is set, else the mode and fcitxbz choose between qvrun11, a
 * direct start and the browser commands. getrunxx stands apart: it runs a command and appends the
 * output to a file. The replacement launcher is shared between threads and guarded by
 * g_launcher_mutex.
 */
#include "common/launch.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

#include "common/command_runner.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/encoding.h"

int fcitxbz = 0;

namespace {

// Argument of the launcher that opens the data manager's main window.
constexpr char kMainWindow[] = "sjgl";

// The sub-command and argument of a data-manager command: the text after the
// first blank; empty when there is none.
std::string_view after_program(std::string_view command) {
  const std::size_t blank = command.find(' ');
  return blank == std::string_view::npos ? std::string_view() : command.substr(blank + 1);
}

std::mutex g_launcher_mutex;
std::shared_ptr<const AsyncLauncher> g_launcher;  // null: start for real

// Hands out a shared copy, so the launcher is called without the lock held and stays alive even if
// set_async_launcher replaces it during the call.
std::shared_ptr<const AsyncLauncher> current_launcher() {
  std::lock_guard<std::mutex> lock(g_launcher_mutex);
  return g_launcher;
}

// One try and, when it fails, one more through lmsystem: a start that failed
// for want of memory or processes may work a moment later.
int start_with_retry(const ArgVector& argv) {
  return spawn_async(argv) > 0 ? 1 : lmsystem(argv);
}

}  // namespace

// "prog add a b" gives {"prog", "add", "a b"}. Blanks are not collapsed: a second blank after the
// program yields an empty sub-command. The result has at least one element, which qvrun11 relies
// on when it skips the first.
ArgVector datamgr_argv(std::string_view command) {
  const std::size_t blank = command.find(' ');
  ArgVector argv{std::string(command.substr(0, blank))};
  const std::string_view rest = after_program(command);
  if (rest.empty()) return argv;
  const std::size_t next = rest.find(' ');
  argv.emplace_back(rest.substr(0, next));
  if (next != std::string_view::npos) argv.emplace_back(rest.substr(next + 1));
  return argv;
}

bool usable_browser_address(std::string_view address) {
  return !address.empty() && address.front() != '-';
}

int lmsystem(const ArgVector& argv) { return spawn_async(argv) > 0 ? 1 : 0; }

int qvrun11(const char* command, char* scratch, std::size_t scratch_size) {
  if (!command) {
    log_error("qvrun11: no command");
    return 0;
  }
  const std::string_view rest = after_program(command);
  ArgVector argv{install_path("ridover")};
  if (rest.empty()) {
    argv.emplace_back(kMainWindow);
  } else {
    // The program path in the command is dropped, since the launcher takes its place; only the
    // sub-command and argument are passed on.
    ArgVector datamgr = datamgr_argv(command);
    argv.insert(argv.end(), datamgr.begin() + 1, datamgr.end());
  }
  if (scratch && scratch_size > 0) bounded_copy(scratch, scratch_size, rest.empty() ? kMainWindow : rest);
  return start_with_retry(argv);
}

int g_spawn_command_line_async_C(const char* command, char* /*spare*/, int mode) {
  if (!command) {
    log_error("g_spawn_command_line_async_C: no command");
    return 0;
  }
  const std::string_view text(command);
  // This comes before the mode switch, so a replacement launcher also receives unknown modes and
  // addresses that usable_browser_address would refuse.
  if (const auto launcher = current_launcher()) return (*launcher)(text, mode);
  switch (mode) {
    case kSpawnCommand:
      if (fcitxbz == 5) return qvrun11(command, nullptr, 0);
      return start_with_retry(datamgr_argv(text));
    case kSpawnUrl:
      if (!usable_browser_address(text)) {
        log_error("g_spawn_command_line_async_C: refused address");
        return 0;
      }
      if (spawn_async({"python", "-m", "webbrowser", std::string(text)}) > 0) return 1;
      return lmsystem({"xdg-open", std::string(text)});
    default:
      log_error("g_spawn_command_line_async_C: unknown mode " + std::to_string(mode));
      return 0;
  }
}

void set_async_launcher(AsyncLauncher launcher) {
  std::shared_ptr<const AsyncLauncher> replacement;
  if (launcher) replacement = std::make_shared<const AsyncLauncher>(std::move(launcher));
  std::lock_guard<std::mutex> lock(g_launcher_mutex);
  g_launcher = std::move(replacement);
}

int getrunxx(const char* command, const char* path) {
  int error = 0;
  if (!path) {
    error = 1;
  } else if (!command) {
    error = 2;
  } else if (std::FILE* file = std::fopen(path, "ae"); !file) {
    // The file is opened before the command runs, so it may be created and left empty when the
    // command then fails.
    error = 1;
  } else {
    const std::optional<std::string> output = run_command(command);
    if (!output) {
      error = 2;
    } else if (std::fwrite(output->data(), 1, output->size(), file) != output->size()) {
      error = 3;
    }
    // Buffered output may reach the file only on close, so a failed close counts as a write error,
    // but it does not hide an earlier one.
    if (std::fclose(file) != 0 && error == 0) error = 3;
  }
  if (error == 0) return 0;
  log_error("getrunxx-ERR=" + std::to_string(error));
  return 1;
}

#include "datamgr/install_check/check_actions.h"

#include <glib.h>

#include <chrono>
#include <cstdio>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/launch.h"
#include "common/maker_site.h"
#include "datamgr/utilities.h"

namespace datamgr::check {

namespace {

// setsid -f returns as soon as fcitx is started in its new session.
constexpr std::chrono::milliseconds kRestartLimit{10000};

// The running configuration tool's watch (0: none) and what to do at its end.
guint tool_watch = 0;
std::function<void()> tool_closed;

void on_tool_exit(GPid pid, gint /*status*/, gpointer /*data*/) {
  g_spawn_close_pid(pid);
  tool_watch = 0;
  std::function<void()> closed = std::move(tool_closed);
  tool_closed = nullptr;
  if (closed) closed();
}

}  // namespace

ArgVector restart_argv(const std::string& fcitx) { return {"setsid", "-f", fcitx, "-r", "-d"}; }

bool restart_fcitx(const std::string& fcitx) {
  return spawn_wait(restart_argv(fcitx), kRestartLimit).exited_with(0);
}

bool open_configtool(const std::string& fcitx, std::function<void()> closed) {
  const std::string program = fcitx + "-configtool";
  gchar* argv[] = {const_cast<gchar*>(program.c_str()), nullptr};
  GPid pid = 0;
  GError* error = nullptr;
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
  if (!g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, &pid, &error)) {
    log_error("cannot start " + program + ": " + (error ? error->message : "unknown error"));
    if (error) g_error_free(error);
    return false;
  }
  tool_closed = std::move(closed);
  tool_watch = g_child_watch_add(pid, on_tool_exit, nullptr);
  return true;
}

bool configtool_running() { return tool_watch != 0; }

void forget_configtool() {
  // The child stays a child of ours: its watch is kept to reap it, only the
  // refresh is dropped.
  tool_closed = nullptr;
}

int start_data_manager(int build) {
  char name[24];
  std::snprintf(name, sizeof name, "qvsrfsjgl%d", build);
  const std::string program = install_path(name);
  if (program.empty()) return 0;
  // The launcher takes the command text apart at blanks: a program path with
  // a blank in it is started directly.
  if (program.find(' ') == std::string::npos &&
      g_spawn_command_line_async_C(program.c_str(), nullptr, kSpawnCommand) == 1) {
    return 1;
  }
  return spawn_async({program}) > 0 ? 1 : 0;
}

std::string site_address() { return maker_site() + "/"; }

int open_site() { return qvrun(site_address()); }

}  // namespace datamgr::check

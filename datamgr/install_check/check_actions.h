// What the installation check's buttons start: fcitx's restart and its
// configuration tool, the data manager's main window and the maker's web
// site. Every program gets an argument vector; nothing goes through a shell.
#pragma once

#include <functional>
#include <string>

#include "common/spawn.h"

namespace datamgr::check {

// The maker's web site: shown on the link button and opened by it.
std::string site_address();

// The restart: fcitx replaces its running instance with a new one ("-r")
// that runs as a daemon ("-d"), in a session of its own so that it outlives
// this program. fcitx thus never stops serving input, unlike asking it to
// exit first.
ArgVector restart_argv(const std::string& fcitx);
// Runs the restart and waits for the starter (not for fcitx) at most this
// long; true when it ran and ended well.
bool restart_fcitx(const std::string& fcitx);

// Starts "<fcitx>-configtool" and calls `closed` on the main loop once it has
// ended. False when it could not be started (`closed` is then not called).
bool open_configtool(const std::string& fcitx, std::function<void()> closed);
// Whether a configuration tool started here still runs.
bool configtool_running();
// Forgets a running tool's end (the window is going away).
void forget_configtool();

// The data manager's main window: "qvsrfsjgl<build>" of the install dir
// without a sub-command, started through the launcher the input-method
// process uses (common/launch.h), else directly. 1 when it started.
int start_data_manager(int build);

// Opens the web site in the user's browser.
int open_site();

}  // namespace datamgr::check

// Starting the data manager (directly or through the launcher), the user's
// web browser, and storing the output of a fixed command in a file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "common/spawn.h"

// fcitx generation the process runs under (5 fcitx5, 1 fcitx4, 0 unknown);
// set once at start-up, before any other thread exists. Under fcitx5 the data
// manager is started through the launcher "ridover" of the install dir.
extern int fcitxbz;

// Modes of g_spawn_command_line_async_C.
inline constexpr int kSpawnCommand = 0;  // a data-manager command
inline constexpr int kSpawnUrl = 1;      // a web address for the browser

// A data-manager command as an argument vector: the program path (text up to
// the first blank), the sub-command (up to the next blank, when present) and
// the argument (all the rest, when present, as one element: a phrase taken
// from the user's selection arrives unchanged).
ArgVector datamgr_argv(std::string_view command);

// Starts a program without waiting for it. Mode kSpawnCommand: `command` is a
// data-manager command (handed to the launcher under fcitx5). Mode kSpawnUrl:
// `command` is an address opened with "python -m webbrowser", else with
// "xdg-open". `spare` is not used. Returns 1 when a program started, 0 when
// every try failed.
int g_spawn_command_line_async_C(const char* command, char* spare, int mode);

// Replaces what g_spawn_command_line_async_C starts, for tests: the
// launcher gets the command (or address) and the mode instead, and its
// result is returned. nullptr restores the real starting. Safe to call from
// any thread.
using AsyncLauncher = std::function<int(std::string_view command, int mode)>;
void set_async_launcher(AsyncLauncher launcher);

// Starts the launcher with the data-manager command's sub-command and
// argument, or with "sjgl" (the main window) when there is none. `scratch`
// (may be null) receives the launcher's argument text, cut to fit. Returns 1
// when the launcher started, else 0.
int qvrun11(const char* command, char* scratch, std::size_t scratch_size);

// Whether an address may be handed to a browser command: not empty, and not
// starting with '-', which the command would read as an option.
bool usable_browser_address(std::string_view address);

// Starts a program without waiting for it: 1 when it started, else 0.
int lmsystem(const ArgVector& argv);

// Runs the constant shell command `command` (see run_command) and appends its
// standard output to the file `path`. 0 on success; 1 on failure, logged as
// "getrunxx-ERR=1" (the file cannot be opened; the command is not run),
// "getrunxx-ERR=2" (the command cannot be run) or "getrunxx-ERR=3" (the
// output cannot be written).
int getrunxx(const char* command, const char* path);

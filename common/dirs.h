// The three directories every file of the system lives in, and path building.
#pragma once

#include <string>
#include <string_view>

// Where the shipped dictionaries, tables and pictures are installed.
inline constexpr char kInstallDir[] = "/opt/apps/zud.uduv.ozozo-dezov/files";
// Environment variable that points every program at another install dir
// (tests and the demo run against the build tree's generated data).
inline constexpr char kInstallDirEnv[] = "DIVOVAZEDU_INSTALL_DIR";
// Longest path the file functions accept; longer ones are refused, never cut.
inline constexpr std::size_t kMaxPath = 4095;

extern std::string lmpath;     // data dir: "<home>/.vozerev"
extern std::string lmyhpath;   // user dir: "<home>/vero8"
extern std::string lmexepath;  // install dir

// The user's home: $HOME, else the password database's entry for this uid.
// Empty when neither is known.
std::string home_dir();

// Sets the three directories, creates the data and user dirs (mode 0700)
// with their "readme.txt" markers, and records the install dir in
// "lmexepath.txt". Returns the data dir.
const std::string& getlmwbdir();

// "<dir>/<name>"; empty when the result would exceed kMaxPath or either
// part is empty.
std::string join_path(std::string_view dir, std::string_view name);
std::string data_path(std::string_view name);
std::string user_path(std::string_view name);
std::string install_path(std::string_view name);

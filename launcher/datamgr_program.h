// Which data manager of the install dir the launcher starts: the build
// ("qvsrfsjgl%d") of the input-method process that asked, else the build
// the user chose, else the first one installed.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace launcher {

// The build digit of an input-method process whose executable is
// `exe_path`: the N of "<install dir>/qvsrfz<N>" for N in 0 .. 4; nothing
// for any other program (the build tree's process, a shell, ...).
std::optional<int> asker_build(const std::string& exe_path);

// The build chosen in the user dir's "qvrunbz.txt" ("QVRK="); nothing
// without a file or a choice.
std::optional<int> chosen_build();

// The path of the data manager to start for a request from the process
// `asker`: the first of the asker's build, the chosen build and builds 0 to
// 4 whose program is installed and executable. Empty when none is.
std::string datamgr_program(pid_t asker);

}  // namespace launcher

// The HOME another process was started with, read from /proc. Processes of
// the same user but another HOME belong to another session or test run:
// whoever looks for its own running programs leaves theirs alone.
#pragma once

#include <sys/types.h>

#include <string>

// "" when the process had no HOME or its environment cannot be read (it is
// not ours, or it is gone).
std::string process_home(pid_t pid);

// The HOME of this process ("" without one).
std::string own_home();

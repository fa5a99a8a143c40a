// Finding and ending another data manager of the same mode. Only this user's
// own processes are looked at (read from /proc), and one is ended with
// kill(2) by its process id: no process list or kill command is run.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace datamgr {

// A running process and its command line.
struct RunningProgram {
  pid_t pid = 0;
  std::vector<std::string> argv;
};

// The processes of this user (effective uid) and this HOME with a command
// line.
std::vector<RunningProgram> own_programs();

// The first program other than `self` whose path, less one final build digit
// ('0' .. '5'), equals `program` and whose word (the first argument) counts
// as `mode` (mode_of_running_word); 0 when there is none. Only programs
// started by their full path are recognised.
pid_t find_instance(const std::vector<RunningProgram>& programs, std::string_view program, int mode,
                    pid_t self);

// Another data manager of this mode among this user's processes; 0 when
// there is none, and always 0 in the article-update mode, which never ends
// another process.
pid_t getsjglPID0(int mode);

// Ends the other data managers of this mode: 1 when at least one was found
// and is gone, 0 when none was found or one did not go away.
int getsjglPID(int mode);

}  // namespace datamgr

// The outside programs the ".docx" extraction runs ("cp" and "unzip"),
// started from argument vectors: no shell ever sees a path.
#pragma once

#include <functional>
#include <string>

#include "common/spawn.h"

namespace datamgr {

// How the data manager ends when an outside program cannot be started at
// all: it has printed "popen failed" with the reason and ends with status 1.
// Tests put their own in its place; nullptr puts the real one back.
using ProgramEnd = std::function<void(int status)>;
void set_program_end(ProgramEnd end);

// Runs the program and waits for it to end. True when it ran to its end
// (whatever its exit status); false when it was still running at the time
// limit (it is then killed) or could not be started, which ends the data
// manager through the program end above.
bool lmcmd(const ArgVector& argv);

// Runs the program and collects at most `max` bytes of its standard output
// into `output`; it is stopped when it would send more (it then sees a
// closed pipe). True when it ran to its end, or was cut off at `max`; false
// as for lmcmd.
bool lmcmd_output(const ArgVector& argv, std::string& output, std::size_t max);

// Copies one file with "cp"; true when "cp" ran to its end.
bool copy_file(const std::string& source, const std::string& destination);

}  // namespace datamgr

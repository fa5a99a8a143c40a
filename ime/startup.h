// Start-up of the input-method process: command line, build digit, data.
#pragma once

#include <string_view>

extern int dbgbz;  // debug level from the first argument: "dbg1" 1, "dbg2" 2
extern int runbz;  // build digit of this executable (last digit of its name)

// Debug level of the first command-line argument.
int parse_debug_level(const char* arg);
// fcitxbz from the field "FCITX=" in the first 20 bytes of the user dir's
// "qvrunbz.txt".
void getqvrunbz0();
// Calls getqvrunbz0 and returns the build digit of the running executable.
int getrunbz();
// The build digit of an executable path: '1'..'5' as the last character give
// 1..5, anything else 0.
int build_digit_of(std::string_view exe_path);
// Settings, layout and attach of the data block; 1 on success.
int rururCreate();

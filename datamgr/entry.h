// The data manager's entry: the command line, one process per mode, the
// start-up steps shared by every mode, and the hand-over to the mode.
#pragma once

namespace datamgr {

// Exit statuses of the program.
inline constexpr int kExitDone = 0;
inline constexpr int kExitLocked = 1;  // another process of the mode holds it

// What became of a start in its mode.
enum class StartOutcome {
  Go,      // this process goes on (holding the lock, or having ended the other one)
  Locked,  // the lock is held and no other process of the mode could be ended
  Raised,  // the main window that runs has unfinished work: it was raised, this start ends
};

// Keeps one process per mode: takes the mode's lock, and ends another data
// manager of the mode (also one that runs without the lock). A main window
// that runs is asked first: one with a task running or a result waiting for
// " 保  存 " is raised instead of ended.
StartOutcome single_instance(int mode);

// The base font size from the first 200 bytes of the settings record (data
// dir only): its panel font size when more than 100 bytes were read and it
// lies in 8 .. 14, else 12.
int settings_font_size();

// The whole program; returns its exit status.
int run(int argc, char** argv);

}  // namespace datamgr

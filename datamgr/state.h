// State of the data manager shared by its start-up, its dialogs and its
// main window. (The worker thread has its own copies: see task_worker.h.)
#pragma once

#include <atomic>
#include <cstddef>

namespace datamgr {

// The mode numbers a sub-command selects (`runzt` at start-up); the same
// number names the mode's instance lock.
enum Mode : int {
  kModeMain = 0,           // main window of pages
  kModeAddPhrase = 1,      // "addcz"
  kModeDeletePhrase = 2,   // "delcz"
  kModeMessage = 3,        // "xxts"
  kModeColour = 4,         // "ysxz"
  kModeArticleUpdate = 5,  // "wzyjk"
  kModeCheck = 6,          // "qvjc"
};

// `runzt0` in the dialog modes: the OK/Exit handler then posts the dialog's
// answer and ends the program instead of running a page action.
inline constexpr int kDialogMarker = 6147;
// `runzt0` in the message box: Exit only ends the program.
inline constexpr int kMessageBoxMarker = 6148;

// The mode at start-up; the main window later keeps its task state here.
extern std::atomic<int> runzt;
// kDialogMarker in the dialog modes; later the main window's task control.
extern std::atomic<int> runzt0;

// Base font size every window measures its fonts from (8 .. 14, default 12).
extern int fontzize0;

// System detection.
extern int linuxos;   // 0 other, 1 Kylin, 2 UnionTech OS / UOS
extern int linuxos0;  // linuxos + 4: first digit of the title number
extern int sysnh0;    // kernel major version, 0 when unknown
extern int runbz;     // this program's build number (0 .. 5)

// Flags for the main window's tasks.
extern int addwzbz;  // 1 in the article-update mode: tasks draw no progress
extern int xghjbz;   // 1: the fifth tab is the revision-mark tab

// The sizes of the tasks' work areas (work_buffer.h).
extern long czsize0;  // twice the larger phrase dictionary, at least 1 MiB
extern long dhzsize;  // the single-character list area

}  // namespace datamgr

// A stand-in data manager for the instance tests: it runs the program's own
// single-instance step for the word it is given, says what became of it
// ("held", "replaced" or "refused") and then waits to be ended.
#include <unistd.h>

#include <cstdio>

#include "common/dirs.h"
#include "datamgr/command_line.h"
#include "datamgr/entry.h"
#include "datamgr/instance_lock.h"

int main(int argc, char** argv) {
  getlmwbdir();
  const int mode = datamgr::mode_of_word(argc > 1 ? argv[1] : "");
  const datamgr::StartOutcome start = datamgr::single_instance(mode);
  const char* outcome = start == datamgr::StartOutcome::Locked
                            ? "refused"
                            : start == datamgr::StartOutcome::Raised ? "raised"
                                                                      : (datamgr::holds_lock() ? "held" : "replaced");
  std::printf("%s\n", outcome);
  std::fflush(stdout);
  if (start == datamgr::StartOutcome::Locked) return datamgr::kExitLocked;
  if (start == datamgr::StartOutcome::Raised) return datamgr::kExitDone;
  for (;;) ::pause();
}

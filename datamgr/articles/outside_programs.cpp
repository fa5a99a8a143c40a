#include "datamgr/articles/outside_programs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/debuglog.h"

namespace datamgr {

namespace {

// Copying or unpacking one document takes seconds at most; a program still
// running after this is stuck (a fifo in place of a file, a hung mount).
constexpr std::chrono::milliseconds kOutsideProgramLimit{120000};

// The real end. _Exit rather than exit: the import may run on the worker
// thread while the GTK thread still uses the objects that exit() would
// destroy under it.
void end_the_program(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

ProgramEnd& program_end() {
  static ProgramEnd end;
  return end;
}

}  // namespace

void set_program_end(ProgramEnd end) { program_end() = std::move(end); }

namespace {

bool judged(const ArgVector& argv, const ProcessResult& result) {
  if (!result.started()) {
    std::fprintf(stderr, "popen failed: %s\n", std::strerror(result.start_error));
    if (program_end())
      program_end()(1);
    else
      end_the_program(1);
    return false;
  }
  if (result.outcome == ProcessResult::Outcome::TimedOut) {
    log_error("stopped " + argv.front() + " at its time limit");
    return false;
  }
  return true;
}

}  // namespace

bool lmcmd(const ArgVector& argv) { return judged(argv, spawn_wait(argv, kOutsideProgramLimit)); }

bool lmcmd_output(const ArgVector& argv, std::string& output, std::size_t max) {
  return judged(argv, spawn_capture(argv, output, max, kOutsideProgramLimit));
}

bool copy_file(const std::string& source, const std::string& destination) {
  return lmcmd({"cp", "--", source, destination});
}

}  // namespace datamgr

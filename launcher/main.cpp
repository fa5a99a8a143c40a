// ridover, the launcher: under fcitx5 the input-method process starts the
// data manager through it, with a sub-command and its argument or with
// "sjgl" for the main window. It becomes the data manager of its install
// dir (exec, same process), so the data manager's parent stays the process
// that asked, which the phrase dialog watches; each argument is passed on
// as one argument, never through a shell.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "launcher/datamgr_program.h"
#include "launcher/launch_request.h"

namespace {

constexpr int kExitRefused = 2;       // arguments the launcher does not take
constexpr int kExitNotStarted = 127;  // no data manager could be started

void print_usage() {
  std::fprintf(stderr, "usage: ridover sjgl | ridover <sub-command> [argument]\n  sub-commands: %s\n",
               launcher::known_words().c_str());
}

// Replaces this process with the program; returns only when that failed.
void exec_program(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
}

}  // namespace

int main(int argc, char** argv) {
  // The install dir (with its override) and the user dir, which holds the
  // debug log and the user's build choice.
  getlmwbdir();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  const auto request = launcher::parse_request(args, error);
  if (!request) {
    log_error("ridover: " + error);
    print_usage();
    return kExitRefused;
  }
  const std::string program = launcher::datamgr_program(::getppid());
  if (program.empty()) {
    log_error("ridover: no data manager (qvsrfsjgl0 to qvsrfsjgl4) in " + lmexepath);
    return kExitNotStarted;
  }
  exec_program(program, launcher::datamgr_arguments(*request));
  log_error("ridover: cannot start " + program + ": " + std::strerror(errno));
  return kExitNotStarted;
}

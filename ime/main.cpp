// qvsrfz: the input-method process.
#include <csignal>
#include <cstdio>
#include <string>

#include "common/common.h"
#include "ime/startup.h"

namespace {

constexpr char kVersionText[] = "版本:2.402 for linux fcitx arm";

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::printf("ST00\r\n");
  dbgbz = parse_debug_level(argc > 1 ? argv[1] : nullptr);
  std::printf("qvsrfz--dbgbz=%d\r\n", dbgbz);
  getlmwbdir();
  runbz = getrunbz();
  rururCreate();
  initczwj();

  char line[256];
  std::snprintf(line, sizeof line, "qvsrfz:%s,start=OK,runbz=%d,wl=%d,d=%d,w=%d,F=%d", kVersionText,
                runbz, 0, 0, 0, fcitxbz);
  std::printf("%s\r\n", line);
  wlmdbg(line);

  // Runs until it is told to stop.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  int signal_number = 0;
  sigwait(&stop, &signal_number);
  return 0;
}

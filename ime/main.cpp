// qvsrfz: the input-method process.
#include <X11/Xlib.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include <unistd.h>

#include "common/common.h"
#include "ime/engine/candidate_list.h"  // bigkeybz
#include "ime/engine/wubi/index_preparation.h"
#include "ime/engine/system_keys.h"     // big5bz
#include "ime/windows/event_loop.h"
#include "ime/service/key_service.h"
#include "ime/display/screen_geometry.h"
#include "ime/display/screen_parsers.h"
#include "ime/service/startup.h"
#include "ime/display/x_display.h"
#include "ime/drawing/glyph_preload.h"
#include "ime/wayland/ukui_thread.h"

namespace {

constexpr char kVersionText[] = "版本:2.402 for linux fcitx arm";
constexpr char kGbLocale[] = "zh_CN.GB2312";

void write_start_line() {
  char line[320];
  std::snprintf(line, sizeof line, "qvsrfz:%s,start=OK,runbz=%d,wl=%d,d=%lu,w=%lu,F=%d", kVersionText, runbz,
                waylandbz, static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(display)),
                static_cast<unsigned long>(window1), fcitxbz);
  std::printf("%s\r\n", line);
  wlmdbg(line);
}

// Exit status of a process that could not load any usable data: the add-on
// sees it gone and starts another.
constexpr int kExitNoData = 3;

// The data a key is served with. A first load that leaves nothing usable is
// tried once more (a mapping refused under memory pressure may be granted
// now); when that fails too the process says so and ends rather than
// answer "ready" with nothing to type with.
void load_data_or_exit() {
  if (rururCreate() == 1 && data_usable()) return;
  log_error("start: the data could not be loaded; trying once more");
  if (rururCreate() == 1 && data_usable()) return;
  const char line[] = "qvsrfz: start=ERR002, no usable data: keys cannot be served";
  std::printf("%s\r\n", line);
  wlmdbg(line);
  log_error("start: no usable data in the data dir or the install dir; the process ends");
  std::fflush(stdout);
  ::_exit(kExitNoData);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  screen_bl = getpmfdbl();  // no display is open yet: fonts are not touched
  std::printf("ST00\r\n");
  lumokeyflush = 0;
  dbgbz = parse_debug_level(argc > 1 ? argv[1] : nullptr);
  std::printf("qvsrfz--dbgbz=%d\r\n", dbgbz);
  getlmwbdir();
  runbz = getrunbz();
  getscreencs();
  lmmemqvsrf0 = nullptr;  // the data block is not attached yet
  // From here on requests are served, before the data is loaded and before
  // the display is open.
  creatqvxckey();
  qvckbli = window_size_level(screen_w);
  load_data_or_exit();
  initczwj();
  // Detection runs twice at start-up; the session's facts are asked once.
  std::optional<SessionFactsKept> facts(std::in_place);
  getdockwz();
  std::setlocale(LC_ALL, kGbLocale);  // the X font sets are made for GB text
  HZinitDisplay();
  if (!display) log_error("no X display: keys are served, no windows are shown");
  HZinitServerFont();
  HZinitWindows();
  HZinitServerGC();
  getdockwz();
  facts.reset();
  place_status_bar();
  big5bz = szsj1.traditional_output == 1 ? 1 : 0;
  if (szsj1.big_keyboard == 1) bigkeybz = 1;
  imageGC = HZServer_normalGC;
  // The first keys find their indexes made rather than wait for them.
  prepare_key_indexes_after_load();
  // Only now can a key be served in full: its repaint needs the windows.
  set_data_ready();
  start_glyph_preload();  // the common characters' boxes, off the keys' time
  getpth1zt();  // the housekeeping thread
  creatqvxcUKUI();  // the UKUI thread, under fcitx5 on a UKUI Wayland session
  write_start_line();
  run_event_loop();
}

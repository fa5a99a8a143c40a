#include "ime/service/startup.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/display/screen_geometry.h"
#include "ime/windows/status_layout.h"  // double_pinyin_keyboard_margin

int dbgbz = 0;
int runbz = 0;

namespace {

// The soft keyboard's scaling of 320 pixels (x 1.2) and a 2-pixel gap: the
// width the double-Pinyin layout keyboard takes left of the status bar.

}  // namespace

int parse_debug_level(const char* arg) {
  if (!arg) return 0;
  if (std::strcmp(arg, "dbg1") == 0) return 1;
  if (std::strcmp(arg, "dbg2") == 0) return 2;
  return 0;
}

void getqvrunbz0() {
  fcitxbz = 0;
  char text[21] = {};
  const std::size_t n = lmreadwj("qvrunbz.txt", text, 20, kUserOnly);
  if (n == 0) return;
  char value[6];
  getlmstr(text, n, "FCITX=", value, 5, '&');
  fcitxbz = std::atoi(value);
}

int getrunbz() {
  getqvrunbz0();
  char path[181] = {};
  const ssize_t n = ::readlink("/proc/self/exe", path, 180);
  if (n <= 0) {
    std::printf("runbz=%d\r\n", static_cast<int>(n));
    return 0;
  }
  path[n] = '\0';
  const int digit = build_digit_of(std::string_view(path, static_cast<std::size_t>(n)));
  std::printf("runbz=%d--%s\r\n", digit, path);
  return digit;
}

int rururCreate() {
  qvsrfstbz1 = 0;  // the first key reloads the data of its mode once
  std::setlocale(LC_ALL, "");
  // The data block is a private mapping: there is no key to choose.
  ckwz = {0, 0};
  czfistdq = 0;
  try {
    // The directories were set by main before the key-service thread
    // started, which reads them from then on: they are not set again here.
    remove_stale_temp_files();
    loadszsjFile();
    szsj1.pinyin_mode = szsj1.start_in_wubi == 1 ? 0 : 1;
    return lmloadwj();
  } catch (const std::exception& e) {
    std::printf("start=ERR001\r\n");
    log_error(std::string("start: ") + e.what());
    return 0;
  } catch (...) {
    std::printf("start=ERR001\r\n");
    return 0;
  }
}

POINT status_bar_position(const StatusPlacement& p) {
  const POINT saved = p.saved;
  const bool inside = saved.x > 0 && saved.x <= p.screen_w - p.bar_w && saved.y > 0 && saved.y <= p.screen_h - p.bar_h;
  if (inside) return saved;
  int vertical = 0;
  int horizontal = p.side_margin;
  if (p.dock_side == 1) {
    vertical = p.dock_thickness;
  } else if (p.dock_side == 2) {
    horizontal = p.dock_thickness;
  }
  const int right_room = p.bar_w + horizontal + p.keyboard_margin;
  if (p.screenzs <= 1) return {p.screen_w - right_room, p.screen_h - p.bar_h - vertical};
  if (p.primary0 == 2) return {p.screenx1 + p.screenx2 - right_room, p.screeny2 - p.bar_h - vertical};
  return {p.screenx1 - right_room, p.screeny1 - p.bar_h - vertical};
}

void place_status_bar() {
  if (screenzs <= 1) {
    primary0 = 1;
    screenx1 = screen_w;
    screeny1 = screen_h;
  }
  std::printf("windows--win=%d,w=%d,h=%d,bl=%d\r\n", screenzs, screen_w, screen_h, screen_bl);
  StatusPlacement p;
  p.saved = {szsj1.status_x, szsj1.status_y};
  p.screen_w = screen_w;
  p.screen_h = screen_h;
  p.screenzs = screenzs;
  p.screenx1 = screenx1;
  p.screeny1 = screeny1;
  p.screenx2 = screenx2;
  p.screeny2 = screeny2;
  p.primary0 = primary0;
  p.bar_w = xStatusWi;
  p.bar_h = yStatusHi;
  p.dock_side = winmode0;
  p.dock_thickness = winrwlw0;
  p.side_margin = winrwlw1;
  p.keyboard_margin = double_pinyin_keyboard_margin();
  ckwz = status_bar_position(p);
  std::printf("ckwz11--ckwz.x=%d,ckwz.y=%d,j=%d\r\n", ckwz.x, ckwz.y, p.keyboard_margin);
}

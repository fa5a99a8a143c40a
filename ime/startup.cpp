/*
 * Works out the debug level, the fcitx flag and the build digit, and loads the settings and data.
 * getrunbz also refreshes fcitxbz, even when it then fails to read the executable's path.
 * rururCreate turns exceptions into 0.
 */
#include "ime/startup.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "common/common.h"

int dbgbz = 0;
int runbz = 0;

int parse_debug_level(const char* arg) {
  if (!arg) return 0;
  if (std::strcmp(arg, "dbg1") == 0) return 1;
  if (std::strcmp(arg, "dbg2") == 0) return 2;
  return 0;
}

void getqvrunbz0() {
  // Cleared first, so an empty read leaves 0 and not the value of an earlier call.
  fcitxbz = 0;
  char text[21] = {};
  const std::size_t n = lmreadwj("qvrunbz.txt", text, 20, kUserOnly);
  if (n == 0) return;
  char value[6];
  getlmstr(text, n, "FCITX=", value, 5, '&');
  fcitxbz = std::atoi(value);
}

int build_digit_of(std::string_view exe_path) {
  if (exe_path.empty()) return 0;
  const char last = exe_path.back();
  return (last >= '1' && last <= '5') ? last - '0' : 0;
}

int getrunbz() {
  getqvrunbz0();
  char path[181] = {};
  const ssize_t n = ::readlink("/proc/self/exe", path, 180);
  if (n <= 0) {
    std::printf("runbz=%d\r\n", static_cast<int>(n));
    return 0;
  }
  // readlink writes no terminator; its limit of 180 keeps this index inside the 181-byte buffer.
  path[n] = '\0';
  const int digit = build_digit_of(std::string_view(path, static_cast<std::size_t>(n)));
  std::printf("runbz=%d--%s\r\n", digit, path);
  return digit;
}

int rururCreate() {
  std::setlocale(LC_ALL, "");
  try {
    getlmwbdir();
    loadszsjFile();
    // Only a start_in_wubi of exactly 1 gives 0 here; other values give 1.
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

// Parsers of the outputs of the commands that describe the screen and the
// desktop ("xrandr", "lsb_release -a", "gsettings get ...", ...). Pure
// functions from text to values: the commands are run elsewhere
// (screen_geometry.cpp) through the command runner.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/text_search.h"  // isintext

// Most bytes of "xrandr" output that are looked at.
inline constexpr std::size_t kXrandrOutputMax = 3990;
// Most bytes kept of the desktop and operating-system commands.
inline constexpr std::size_t kDesktopOutputMax = 580;
// Most bytes kept of the dock queries.
inline constexpr std::size_t kDockOutputMax = 100;

// The screen and its monitors as "xrandr" reports them; all 0 when nothing
// was found (screenzs is then 1: a screen always holds one monitor).
struct ScreenLayout {
  int screen_w = 0;  // the "current" size of the whole screen
  int screen_h = 0;
  int screenzs = 0;  // monitors found, 1 or 2
  int screenx1 = 0;  // monitor 1: the one at x offset 0
  int screeny1 = 0;
  int screenx2 = 0;  // monitor 2: one at a positive x offset
  int screeny2 = 0;
  int primary0 = 0;  // 1 or 2: the monitor marked "primary"; 0 none
};

// Reads the screen line ("current W x H") and up to two connected outputs
// ("connected [primary] WxH+X+Y") of the first kXrandrOutputMax bytes.
ScreenLayout parse_xrandr(std::string_view output);


// `name` must start `str`, after one optional leading single quote, else -1.
// Mode 0: the index just after the name when at most 2 characters follow it
// (a closing quote and a line end), else -1. Mode 1: the first decimal number
// after the name (non-digits skipped), -1 when none. Other modes: -1.
int oppwnxxbj(const char* str, const char* name, int mode);

// The first occurrence of `key` followed, after at most 9 blanks, by a
// positive number a and a positive number b; c is the number after b.
// Between numbers: the digits, blanks, exactly one other character (x, +,
// a comma...), blanks. Without such an occurrence a and c are 0 and b is not
// positive.
void getssscs(const char* str, const char* key, int* a, int* b, int* c);

// Desktop scale in percent from an "Xft.dpi" resource value: dpi / 96 x 100
// in single precision, truncated (96 gives 100, 120 gives 125). 0 for a
// missing, empty or non-numeric value.
int scale_from_dpi(const char* dpi_value);

// Window-size level from the total screen width: above 2000 pixels 1, above
// 4000 2, above 6000 3, above 8000 4, else 0.
int window_size_level(int screen_width);

// Operating system from "lsb_release -a": 2 Kylin (3 with "sp1"), else 4
// deepin, 1 UOS ("UnionTech OS" or "Uos"), 0 other.
int os_kind_from_lsb_release(std::string_view output);

// Dock of deepin and UOS from the "gsettings get com.deepin.dde.dock ..."
// answers.
enum class DockMode { Plain, Efficient, Fashion };
// "display-mode": exactly 'efficient' or 'fashion' (quotes, a line end).
DockMode dock_mode_from(std::string_view display_mode_answer);
// "window-size-...": the number after "uint32", -1 when there is none.
int dock_size_from(std::string_view window_size_answer);
// "position": exactly bottom 1, right 2, top 3, left 4; anything else 1.
int dock_position_from(std::string_view position_answer);

// Cuts a command's output to at most `max` bytes (what the process keeps).
std::string_view keep_output(std::string_view output, std::size_t max);

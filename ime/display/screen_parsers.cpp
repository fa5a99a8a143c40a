/*
 * Turns the text printed by screen and desktop commands into numbers and enum values, keeping no
 * state between calls. parse_xrandr cuts the output into lines, reads the first long unindented
 * one as the screen size and passes later ones to apply_output_line; both get their numbers from
 * getssscs. The dock answers go through oppwnxxbj, which accepts a word only at the start.
 * Unreadable text ends as 0, -1 or a default value.
 */
#include "ime/display/screen_parsers.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number at p (digits only); -1 when p holds no digit. The
// value saturates instead of overflowing on absurd inputs.
long read_number(const char*& p) {
  if (!is_digit(*p)) return -1;
  long value = 0;
  while (is_digit(*p)) {
    // From 100000000 on, further digits are read but dropped, so the result stays below 1000000000
    // and fits an int: 1234567890 gives 123456789.
    if (value < 100000000) value = value * 10 + (*p - '0');
    ++p;
  }
  return value;
}

// From the end of a number: blanks, exactly one separator character, blanks.
void skip_separator(const char*& p) {
  while (is_blank(*p)) ++p;
  if (*p != '\0' && !is_digit(*p)) ++p;
  while (is_blank(*p)) ++p;
}

void apply_output_line(const std::string& line, ScreenLayout& layout) {
  int width = 0;
  int height = 0;
  int x = 0;
  bool primary = false;
  getssscs(line.c_str(), "connected", &width, &height, &x);
  // In "eDP-1 connected primary 1920x1080+0+0" no number follows "connected", so the first call
  // leaves zeros and the one keyed on "primary" finds 1920, 1080 and 0.
  if (width <= 0 || height <= 0) {
    getssscs(line.c_str(), "primary", &width, &height, &x);
    primary = true;
  }
  if (width <= 0 || height <= 0) return;
  // Once monitor 1 is set, another output at offset 0, such as a mirrored one, matches neither
  // branch and is ignored.
  if (layout.screenx1 == 0 && x == 0) {
    layout.screenx1 = width;
    layout.screeny1 = height;
    if (primary) layout.primary0 = 1;
    ++layout.screenzs;
  } else if (layout.screenx2 == 0 && x > 0) {
    layout.screenx2 = width;
    layout.screeny2 = height;
    if (primary) layout.primary0 = 2;
    ++layout.screenzs;
  }
}

}  // namespace

std::string_view keep_output(std::string_view output, std::size_t max) {
  return output.substr(0, max);
}

ScreenLayout parse_xrandr(std::string_view output) {
  output = keep_output(output, kXrandrOutputMax);
  ScreenLayout layout;
  bool have_screen_line = false;
  std::size_t i = 0;
  while (i < output.size()) {
    std::size_t end = i;
    while (end < output.size() && static_cast<unsigned char>(output[end]) >= 0x20) ++end;
    const std::string line(output.substr(i, end - i));
    i = end + 1;
    // Short lines and indented lines (the modes of an output) say nothing
    // about the screen or its monitors.
    if (line.size() <= 20 || is_blank(line[0])) continue;
    // The first line to pass the filter is used up as the screen line even when it holds no
    // "current".
    if (!have_screen_line) {
      have_screen_line = true;
      int c = 0;
      getssscs(line.c_str(), "current", &layout.screen_w, &layout.screen_h, &c);
      continue;
    }
    apply_output_line(line, layout);
  }
  // A screen no wider than monitor 1 has no room for another beside it; this also turns the 0 of
  // an empty output into 1.
  if (layout.screen_w <= layout.screenx1) layout.screenzs = 1;
  return layout;
}

int oppwnxxbj(const char* str, const char* name, int mode) {
  if (!str || !name) return -1;
  std::size_t start = (str[0] == '\'') ? 1 : 0;
  const std::size_t n = std::strlen(name);
  if (std::strncmp(str + start, name, n) != 0) return -1;
  const std::size_t after = start + n;
  // For "'top'" and a line end, after is 4 and the two characters left are accepted; a longer word
  // starting with "top" leaves too many and fails.
  if (mode == 0) return std::strlen(str + after) <= 2 ? static_cast<int>(after) : -1;
  if (mode == 1) {
    const char* p = str + after;
    while (*p != '\0' && !is_digit(*p)) ++p;
    // The search starts behind the name, so in "uint32 48" the 32 is not taken for the value and
    // 48 is returned.
    const long value = read_number(p);
    return value < 0 ? -1 : static_cast<int>(value);
  }
  return -1;
}

void getssscs(const char* str, const char* key, int* a, int* b, int* c) {
  *a = 0;
  *b = 0;
  *c = 0;
  if (!str || !key || *key == '\0') return;
  const std::size_t key_length = std::strlen(key);
  // A hit without two positive numbers behind it is passed over, so "disconnected (normal", which
  // also contains "connected", yields nothing.
  for (const char* hit = std::strstr(str, key); hit; hit = std::strstr(hit + 1, key)) {
    const char* p = hit + key_length;
    int blanks = 0;
    while (is_blank(*p) && blanks <= 9) {
      ++p;
      ++blanks;
    }
    if (blanks > 9) continue;
    const long first = read_number(p);
    if (first <= 0) continue;
    skip_separator(p);
    const long second = read_number(p);
    if (second <= 0) continue;
    skip_separator(p);
    const long third = read_number(p);
    *a = static_cast<int>(first);
    *b = static_cast<int>(second);
    *c = third < 0 ? 0 : static_cast<int>(third);
    return;
  }
}

int scale_from_dpi(const char* dpi_value) {
  if (!dpi_value || *dpi_value == '\0') return 0;
  char* end = nullptr;
  const double dpi = std::strtod(dpi_value, &end);
  // The negated test also rejects NaN, and the upper limit keeps infinity and huge values out of
  // the cast to int.
  if (end == dpi_value || !(dpi > 0) || dpi > 100000) return 0;
  const float scale = static_cast<float>(dpi) / 96.0f * 100.0f;
  return static_cast<int>(scale);
}

int window_size_level(int screen_width) {
  if (screen_width > 8000) return 4;
  if (screen_width > 6000) return 3;
  if (screen_width > 4000) return 2;
  if (screen_width > 2000) return 1;
  return 0;
}

int os_kind_from_lsb_release(std::string_view output) {
  // Copied into a string because a view need not end in the NUL that isintext's C string argument
  // needs.
  const std::string text(keep_output(output, kDesktopOutputMax));
  if (isintext(text.c_str(), "kylin")) return isintext(text.c_str(), "sp1") ? 3 : 2;
  if (isintext(text.c_str(), "deepin")) return 4;
  if (isintext(text.c_str(), "UnionTech OS") || isintext(text.c_str(), "Uos")) return 1;
  return 0;
}

DockMode dock_mode_from(std::string_view display_mode_answer) {
  const std::string text(keep_output(display_mode_answer, kDockOutputMax));
  if (oppwnxxbj(text.c_str(), "efficient", 0) >= 0) return DockMode::Efficient;
  if (oppwnxxbj(text.c_str(), "fashion", 0) >= 0) return DockMode::Fashion;
  return DockMode::Plain;
}

int dock_size_from(std::string_view window_size_answer) {
  const std::string text(keep_output(window_size_answer, kDockOutputMax));
  return oppwnxxbj(text.c_str(), "uint32", 1);
}

int dock_position_from(std::string_view position_answer) {
  const std::string text(keep_output(position_answer, kDockOutputMax));
  const char* names[] = {"bottom", "right", "top", "left"};
  for (int k = 0; k < 4; ++k) {
    // "'left'" matches at k = 3 and gives 4.
    if (oppwnxxbj(text.c_str(), names[k], 0) >= 0) return k + 1;
  }
  return 1;
}

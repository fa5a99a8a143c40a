// A recording stand-in for the process's windows, for engine tests: text
// is measured at a fixed width per byte, repaint requests and typed keys are
// counted and kept, and the phrase dialogs asked for are recorded.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct WindowDouble {
  int pixels_per_byte = 8;
  int line_height = 16;
  int repaints = 0;
  int hides = 0;
  int housekeeping_checks = 0;
  int font = 0;
  std::vector<int> typed_keys;
  // Phrase dialogs asked for: the operation (1 add, 2 delete) and the GB
  // phrase.
  std::vector<std::pair<int, std::string>> phrase_dialogs;
  long long now_ms = 0;  // the tap clock; tests move it
};

// The one double all seam functions report to; reset() before each test.
WindowDouble& window_double();
void reset_window_double();

/*
 * Answers the window calls of the engines from one shared WindowDouble. Requests such as repaints
 * and typed keys are noted there for the test to read, while text size and the clock come from
 * fields the test can set. The record outlives a single test, so counts add up until
 * reset_window_double() is called.
 */
#include "support/window_double.h"

#include "ime/engine/window_seam.h"

int xStatusWi = 400;
int yStatusHi = 40;
RECT rcResult{60, 0, 340, 40};
RECT rchp{360, 0, 380, 40};
int lumoskx = 420;
int qvckbli = 0;

WindowDouble& window_double() {
  static WindowDouble d;
  return d;
}

void reset_window_double() { window_double() = WindowDouble{}; }

void lmsetfont(int selector) { window_double().font = selector; }

void GetTextWH(const char* /*gb_text*/, int length, SIZE* size) {
  if (!size) return;
  // At the default 8 pixels per byte a two-byte GB character is 16 wide.
  size->cx = length * window_double().pixels_per_byte;
  size->cy = window_double().line_height;
}

void windowxs() { ++window_double().repaints; }
void hide_windows() { ++window_double().hides; }
void getpth1zt() { ++window_double().housekeeping_checks; }
void simulate_key0(int key) { window_double().typed_keys.push_back(key); }
void adddelcz(char*, int op, const char* text) { window_double().phrase_dialogs.push_back({op, text ? text : ""}); }
long long timestamp() { return window_double().now_ms; }
// The status bar is painted by the process; the engines only ask for it.
void PaintStatus(char* /*block*/) {}

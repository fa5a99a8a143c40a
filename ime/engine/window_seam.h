// The few things the engines need of the process's windows. The process
// links the X11 versions; engine tests link a recording double
// (tests/support/window_double.*), so no X server is needed to test an
// engine.
#pragma once

#include <cstdint>

struct SIZE {
  std::int32_t cx;
  std::int32_t cy;
};
struct RECT {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};
struct POINT {
  std::int32_t x;
  std::int32_t y;
};

// Selects the current font for measuring (1 candidates, 2 text, 7 and 8 the
// big keyboard's fonts, ...).
void lmsetfont(int selector);
// Width and height of `length` bytes of GB text in the current font.
void GetTextWH(const char* gb_text, int length, SIZE* size);
// Asks the main thread to repaint every window after this key.
void windowxs();
// Places and paints the status bar (the mode switches call it).
void PaintStatus(char* block);
// Asks the main thread to hide all five windows at once, in order with the
// repaints asked for before and after (focus-out, English mode, full screen).
void hide_windows();
// Signals the housekeeping thread that a key arrived, starting a fresh one
// when it has ended.
void getpth1zt();
// Types one key into the focused application (10000 = Ctrl+C; 8, 9, 13,
// 27, 32 their keys; anything else an X keysym).
void simulate_key0(int key);
// Opens the data manager's dialog that confirms adding (op 1) or deleting
// (op 2) a GB phrase; the phrase mailbox applies its answer later.
void adddelcz(char* block, int op, const char* text);
// Milliseconds of the clock that times Shift and Ctrl taps.
long long timestamp();

// Window facts the candidate layout reads (owned by the process's windows).
extern int xStatusWi;  // status-bar width
extern int yStatusHi;  // status-bar height
extern RECT rcResult;  // status bar's result area
extern RECT rchp;      // status bar's next-page mark
extern int lumoskx;    // soft keyboard width
extern int qvckbli;    // window-size level 0..4

// The engines' window seam as no-ops, so benchmarks measure the engines
// alone.
#include "ime/engine/window_seam.h"

#include "common/clock.h"

int xStatusWi = 400;
int yStatusHi = 40;
RECT rcResult{60, 0, 340, 40};
RECT rchp{360, 0, 380, 40};
int lumoskx = 420;
int qvckbli = 0;

void lmsetfont(int) {}
void GetTextWH(const char*, int length, SIZE* size) {
  if (size) *size = SIZE{length * 8, 16};
}
void windowxs() {}
void hide_windows() {}
void getpth1zt() {}
void simulate_key0(int) {}
void adddelcz(char*, int, const char*) {}
long long timestamp() { return now_ms(); }
// The status bar is painted by the process; the engines only ask for it.
void PaintStatus(char*) {}

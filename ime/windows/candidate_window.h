// The candidate window (window3): the candidates of the shown page as a
// vertical list (window style 3), or a long text (a stored short text or a
// number conversion) in any style. It opens below the composition window, or
// above it when there is no room below; a long text is centred above the
// status bar. Painted only on the main thread, through an off-screen pixmap.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ime/engine/window_seam.h"  // RECT, SIZE, POINT

extern std::int32_t uiCandpt[2];   // the window's top-left corner
extern std::int32_t uiCandpt0[2];  // its width and height
extern std::int32_t dw2;           // lines of the long text

// Longest line of a long text, in bytes.
inline constexpr int kLongTextLineBytes = 70;
// Offset of the long text in the candidate buffer.
inline constexpr int kLongTextOffset = 200;
// Largest window the painter makes a back buffer for.
inline constexpr int kMaxCandWidth = 2000;
inline constexpr int kMaxCandHeight = 1500;

// ---- Layout (pure: reads the composition state, settings and screen) ----------

// Line padding by the status font size.
int cand_line_padding(int status_font_px);
// Height of the candidate list for a line height: page_count x max(font +
// padding, line) + 10, 10 more in Pinyin or free-form mode; at least 50.
int getCandY(int line);
// The text of candidate `index` of the page in the candidate line, as the
// width is measured: its first word and every following word that does not
// begin the next item (no next label, no ':' second). Only the first 200
// bytes of the line are scanned.
std::string candidate_measure_item(const char* cand_line, int index);
// The label, ':' and text of candidate `index` as the list draws it:
// `hint_skip` bytes after the colon (the hint column) are left out.
std::string candidate_draw_item(const char* cand_line, int index, int hint_skip);
// The lines of a long text as they are drawn: at most 70 bytes each (a GB
// character is never split), broken at control bytes, which are dropped.
std::vector<std::string> long_text_lines(const char* text, std::size_t size);

// What the layout needs of the fonts.
struct CandMeasure {
  int char_w = 0;  // one CJK character in the list's font
  int char_h = 0;
  int widest = 0;  // the widest item of the page
};
// Lays out the window from measured sizes: rect and uiCandpt/uiCandpt0 set,
// page marks rcfp/rchp set in style 3. 0 when the style shows no window.
int layout_candidate_window(const CandMeasure& measure, RECT* rect);
// The position under (or above) the composition window for a window of
// `size`, kept on the screen (or the status bar's monitor); sets uiCandpt.
void GetCandPosFromCompWnd(SIZE* size);

// ---- Painting (main thread) -------------------------------------------------

// Measures with the current fonts and lays out the window.
int MoveCandWindow(char* data, RECT* rect);
// Paints or hides the window with the data block `data` (held by the caller).
void PaintCandWindow(char* data);
// Draws into `drawable` (the back buffer when mode is 1) with `draw`; 1 when
// it drew, 0 when it hid the window.
int PaintCandWindow0(char* data, Drawable drawable, RECT* rect, int mode, XftDraw* draw);
// Events of window3: button presses are taken, pointer motion hides the
// window, an Expose repaints it only when nothing is composed (so it hides).
int procwindow3(XEvent* event, char* data);

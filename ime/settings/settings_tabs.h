// The seven tabs of the settings panel. Six of them are tables of controls
// over the settings record (szsj1): one generic painter draws a table's
// controls from the record and sets their hit boxes, one generic click
// handler tests the boxes in increasing box number and lets the first hit
// change the record at once. The seventh (version) only shows texts.
//
// Every click that changes a setting, or may have, sets wszsjbz; closing
// the panel then reloads, fits the status font and saves.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ime/settings/panel_widgets.h"

// A length in the panel unit h: `units` (a multiple of a quarter) times h,
// rounded down, plus `px` pixels.
struct PanelLength {
  double units = 0;
  int px = 0;
  int at(int h) const { return static_cast<int>(units * 4) * h / 4 + px; }
};

enum class ControlKind {
  kCheck,      // check box
  kRadio,      // radio button
  kSelector,   // value selector: "-" square, value, "+" square
  kGroup,      // group box (drawn into the scratch box lmrc[0], never tested)
  kText,       // a text at the baseline origin (x, y)
  kHiddenBox,  // a box that is set and tested but not drawn
};

// When a check box or radio button shows its on picture.
enum class TickRule { kEquals, kNotEquals, kAbove, kNever };

// What a click on the control stores.
enum class ClickRule {
  kSet,              // the value
  kToggle,           // 0 -> 1, any other value -> 0
  kCycle,            // 0 -> 1 -> 2 -> 1 -> 2 ...
  kIdle,             // nothing, not even the changed flag
  kWordChoiceSwitch, // 1 while the byte is above 1, else 2
  kStep,             // a value selector's step (SelectorRule)
};

struct SelectorRule {
  // "-" steps down while the value is above `low`, "+" up while it is
  // below `high`; with `clamp` the step is taken first and the value then
  // brought into low..high.
  int low;
  int high;
  bool clamp;
  // A click between the squares marks the settings changed (else it does
  // nothing at all).
  bool middle_marks_changed;
  // The shown text of a value (UTF-8).
  std::string (*text)(int value);
  // Run after every click on the selector (any zone); may be null.
  void (*after)();
};

struct TabControl {
  ControlKind kind;
  int box;             // lmrc index; 0 for group boxes and texts
  const char* label;   // UTF-8
  PanelLength x, y, w, h;
  int byte;            // offset in the settings record; -1 none
  TickRule tick;
  int tick_value;
  ClickRule click;
  int click_value;
  const SelectorRule* selector;
};

// A value that the painter corrects (and stores back) before drawing: a
// byte outside low..high becomes `replacement`.
struct ValueCorrection {
  int byte;
  int low;
  int high;
  int replacement;
};

struct TabTable {
  int marker;  // fzglbz of the tab
  const TabControl* controls;
  std::size_t count;
  const ValueCorrection* corrections;
  std::size_t correction_count;
};

// The table of tab `marker` (31 to 36); null for any other marker (the
// version tab has no controls).
const TabTable* tab_table(int marker);

// Whether the control shows its on picture for the record as it stands.
bool control_ticked(const TabControl& control);
// The text a selector shows for the record as it stands.
std::string selector_text(const TabControl& control);

// Applies the tab's value corrections to the record.
void correct_tab_values(int marker);
// Sets the tab's hit boxes for the unit h without drawing anything.
void layout_tab(int marker, int h);
// Applies the click at window position (x, y) on tab `marker`; true when a
// control's box was hit (whether or not it changed anything).
bool click_tab(int marker, int x, int y);

// ---- Painters and click handlers by tab ---------------------------------------------

// Paints the page of the current tab (`marker` 31 to 37) into the back
// buffer: corrections, boxes, controls.
void paint_tab(int marker, char* data, Drawable drawable, XftDraw* draw);

void fzgl31(char* data, Drawable drawable, XftDraw* draw);
void fzgl32(char* data, Drawable drawable, XftDraw* draw);
void fzgl33(char* data, Drawable drawable, XftDraw* draw);
void fzgl34(char* data, Drawable drawable, XftDraw* draw);
void fzgl35(char* data, Drawable drawable, XftDraw* draw);
void fzgl36(char* data, Drawable drawable, XftDraw* draw);
void fzgl37(char* data, Drawable drawable, XftDraw* draw);

int lmsjsz31(int x, int y, char* data);
int lmsjsz32(int x, int y, char* data);
int lmsjsz33(int x, int y, char* data);
int lmsjsz34(int x, int y, char* data);
int lmsjsz35(int x, int y, char* data);
int lmsjsz36(int x, int y, char* data);

// The version line of tab 37.
inline constexpr char kVersionLine[] = "版本:2.402 for linux fcitx arm";

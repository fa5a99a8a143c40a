// The generic painter and click handler of the tab tables, and the version
// tab.
#include <algorithm>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/display/x_display.h"
#include "ime/drawing/text_draw.h"
#include "ime/engine/system_keys.h"  // big5bz
#include "ime/settings/panel_state.h"
#include "ime/settings/settings_tabs.h"
#include "ime/settings/tab_tables.h"
#include "ime/windows/status_window.h"  // qvcdH

namespace {

constexpr int kTraditionalOutputByte = 38;

// Returns a reference, so one helper serves both reads and writes. The -1 of controls without a
// byte must be ruled out by the caller first.
std::uint8_t& record_byte(int offset) { return szsj1.bytes()[offset]; }

// Worked at h = 20: a length of {4.5} gives 18 * 20 / 4 = 90 pixels, and {2, -5} gives 8 * 20 / 4
// - 5 = 35.
LMBOX control_box(const TabControl& c, int h) {
  LMBOX box{};
  lmsetrect(&box, c.x.at(h), c.y.at(h), c.w.at(h), c.h.at(h));
  return box;
}

void store(int byte, int value) {
  record_byte(byte) = static_cast<std::uint8_t>(value);
  // The text routines and the engines read traditional output from big5bz:
  // it follows the byte at once, so the next paint is drawn that way.
  if (byte == kTraditionalOutputByte) big5bz = record_byte(byte);
}

// The two stepping modes differ for a value outside the limits. With limits 1..10 and a byte of
// 200, clamp brings it to 10 on either square; without clamp "-" makes it 199 and "+" leaves it at
// 200.
void step_selector(const TabControl& c, int x) {
  const SelectorRule& rule = *c.selector;
  int value = record_byte(c.byte);
  switch (selector_zone(lmrc[c.box], x)) {
    case SelectorZone::kMinus:
      if (rule.clamp) {
        value = std::clamp(value - 1, rule.low, rule.high);
      } else if (value > rule.low) {
        --value;
      }
      // Set even when the value already stood at its limit, so closing the panel then still
      // reloads and saves.
      wszsjbz = 1;
      break;
    case SelectorZone::kPlus:
      if (rule.clamp) {
        value = std::clamp(value + 1, rule.low, rule.high);
      } else if (value < rule.high) {
        ++value;
      }
      wszsjbz = 1;
      break;
    case SelectorZone::kMiddle:
      if (rule.middle_marks_changed) wszsjbz = 1;
      break;
  }
  // Stored before the hook runs, so `after` finds the new value in the record. A click in the
  // middle writes back the value just read.
  store(c.byte, value);
  if (rule.after) rule.after();
}

void act(const TabControl& c, int x) {
  // Returns before wszsjbz is set: an idle control takes the click, yet does not make closing the
  // panel save anything.
  if (c.click == ClickRule::kIdle || c.byte < 0) return;
  if (c.click == ClickRule::kStep) {
    if (c.selector) step_selector(c, x);
    return;
  }
  const std::uint8_t current = record_byte(c.byte);
  switch (c.click) {
    case ClickRule::kSet:
      store(c.byte, c.click_value);
      break;
    case ClickRule::kToggle:
      store(c.byte, toggle_byte(current));
      break;
    case ClickRule::kCycle:
      store(c.byte, cycle_byte(current));
      break;
    case ClickRule::kWordChoiceSwitch:
      store(c.byte, current > 1 ? 1 : 2);
      break;
    default:
      break;
  }
  // Old and new values are not compared, so clicking a radio button that is already on counts as a
  // change too.
  wszsjbz = 1;
}

// The controls of a table that own a tested box, in increasing box number
// (the order of the table's drawing is another).
std::vector<const TabControl*> test_order(const TabTable& table) {
  std::vector<const TabControl*> order;
  for (std::size_t i = 0; i < table.count; ++i) {
    const TabControl& c = table.controls[i];
    // The upper bound keeps later indexing inside lmrc. Box 0 is left out because it is scratch
    // space that successive group frames overwrite.
    if (c.box > 0 && c.box < kPanelBoxes && c.kind != ControlKind::kGroup && c.kind != ControlKind::kText)
      order.push_back(&c);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const TabControl* a, const TabControl* b) { return a->box < b->box; });
  return order;
}

void draw_control(const TabControl& c, const LMBOX& box, char* data, Drawable drawable, XftDraw* draw) {
  // Worked out for every kind without harm: groups and texts carry byte -1 and selectors the rule
  // kNever, and both come back as off.
  const unsigned char on = control_ticked(c) ? 1 : 0;
  switch (c.kind) {
    case ControlKind::kCheck:
      draw_xzwbsz(display, drawable, box, c.label, 1, on, data, draw);
      break;
    case ControlKind::kRadio:
      draw_xzwbsz(display, drawable, box, c.label, 0, on, data, draw);
      break;
    case ControlKind::kSelector:
      draw_xzwbselsz(display, drawable, box, selector_text(c).c_str(), data, draw);
      break;
    case ControlKind::kGroup:
      setfontcolor(0);
      draw_xzwbsz1(display, drawable, box, c.label, data, draw);
      break;
    case ControlKind::kText:
      draw_panel_text(draw, box.left, box.top, c.label, 0, data);
      break;
    case ControlKind::kHiddenBox:
      break;
  }
}

}  // namespace

const TabTable* tab_table(int marker) {
  switch (marker) {
    case 31: return &basic_tab();
    case 32: return &phrase_tab();
    case 33: return &output_tab();
    case 34: return &window_tab();
    case 35: return &wubi_tab();
    case 36: return &pinyin_tab();
    default: return nullptr;
  }
}

// The early return also keeps record_byte from being called with offset -1.
bool control_ticked(const TabControl& c) {
  if (c.byte < 0 || c.tick == TickRule::kNever) return false;
  const int value = record_byte(c.byte);
  switch (c.tick) {
    case TickRule::kEquals: return value == c.tick_value;
    case TickRule::kNotEquals: return value != c.tick_value;
    case TickRule::kAbove: return value > c.tick_value;
    case TickRule::kNever: return false;
  }
  return false;
}

// Formats the byte as it stands, without a range check. A 0 in the search span byte would read "00
// ％", which is why paint_tab corrects the values before it draws.
std::string selector_text(const TabControl& c) {
  if (!c.selector || !c.selector->text || c.byte < 0) return {};
  return c.selector->text(record_byte(c.byte));
}

// Leaves wszsjbz alone, so a correction made while a tab is painted does not by itself count as a
// change to save at closing.
void correct_tab_values(int marker) {
  const TabTable* table = tab_table(marker);
  if (!table) return;
  for (std::size_t i = 0; i < table->correction_count; ++i) {
    const ValueCorrection& fix = table->corrections[i];
    const int value = record_byte(fix.byte);
    if (value < fix.low || value > fix.high) record_byte(fix.byte) = static_cast<std::uint8_t>(fix.replacement);
  }
}

// Computes the boxes with the same control_box as paint_tab, so for an equal h both give the same
// hit areas.
void layout_tab(int marker, int h) {
  const TabTable* table = tab_table(marker);
  if (!table) return;
  for (std::size_t i = 0; i < table->count; ++i) {
    const TabControl& c = table->controls[i];
    if (c.kind == ControlKind::kText) continue;
    if (c.box >= 0 && c.box < kPanelBoxes) lmrc[c.box] = control_box(c, h);
  }
}

// lmrc is shared by the tabs, and their box numbers overlap, so paint_tab or layout_tab must have
// run for this marker before a click is tested. Otherwise the click would be matched against
// another tab's positions. If boxes overlap, the lowest number wins.
bool click_tab(int marker, int x, int y) {
  const TabTable* table = tab_table(marker);
  if (!table) return false;
  for (const TabControl* c : test_order(*table)) {
    if (!box_hit(lmrc[c->box], x, y)) continue;
    act(*c, x);
    return true;
  }
  return false;
}

void paint_tab(int marker, char* data, Drawable drawable, XftDraw* draw) {
  if (marker == 37) {
    fzgl37(data, drawable, draw);
    return;
  }
  const TabTable* table = tab_table(marker);
  if (!table) return;
  const int h = qvcdH;
  // Must come before the drawing, since ticks and selector texts are read from the record. A 7 in
  // byte 22 would leave all three word choice buttons of tab 32 off; corrected to 0, the first one
  // is lit.
  correct_tab_values(marker);
  setfontcolor(0);
  for (std::size_t i = 0; i < table->count; ++i) {
    const TabControl& c = table->controls[i];
    const LMBOX box = control_box(c, h);
    // Refreshed at every paint, so the hit areas follow the picture when qvcdH changes.
    if (c.kind != ControlKind::kText && c.box >= 0 && c.box < kPanelBoxes) lmrc[c.box] = box;
    draw_control(c, box, data, drawable, draw);
  }
}

void fzgl31(char* data, Drawable drawable, XftDraw* draw) { paint_tab(31, data, drawable, draw); }
void fzgl32(char* data, Drawable drawable, XftDraw* draw) { paint_tab(32, data, drawable, draw); }
void fzgl33(char* data, Drawable drawable, XftDraw* draw) { paint_tab(33, data, drawable, draw); }
void fzgl34(char* data, Drawable drawable, XftDraw* draw) { paint_tab(34, data, drawable, draw); }
void fzgl35(char* data, Drawable drawable, XftDraw* draw) { paint_tab(35, data, drawable, draw); }
void fzgl36(char* data, Drawable drawable, XftDraw* draw) { paint_tab(36, data, drawable, draw); }

// Sets no boxes, so lmrc still holds those of the tab shown before. Clicks here cannot reach them
// through click_tab, because tab_table(37) is null. The 18 pixels in the last line do not scale
// with h.
void fzgl37(char* data, Drawable drawable, XftDraw* draw) {
  const int h = qvcdH;
  draw_install_picture(drawable, "lumo40.bmp", 4 * h, 4 * h, 2 * h, 2 * h);
  draw_panel_text(draw, 7 * h, 5 * h, "divovazedu", 0, data);
  draw_panel_text(draw, 5 * h, 7 * h + 18, kVersionLine, 0, data);
}

// These handlers return 1 when a box was hit, even if the control is idle or the value stayed the
// same.
int lmsjsz31(int x, int y, char* /*data*/) { return click_tab(31, x, y) ? 1 : 0; }
int lmsjsz32(int x, int y, char* /*data*/) { return click_tab(32, x, y) ? 1 : 0; }
int lmsjsz33(int x, int y, char* /*data*/) { return click_tab(33, x, y) ? 1 : 0; }
int lmsjsz34(int x, int y, char* /*data*/) { return click_tab(34, x, y) ? 1 : 0; }
int lmsjsz35(int x, int y, char* /*data*/) { return click_tab(35, x, y) ? 1 : 0; }
int lmsjsz36(int x, int y, char* /*data*/) { return click_tab(36, x, y) ? 1 : 0; }

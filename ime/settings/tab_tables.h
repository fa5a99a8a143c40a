// Building blocks of the tab tables and the tables themselves (one file per
// pair of tabs).
#pragma once

#include "ime/settings/settings_tabs.h"

namespace tab_rows {

// With the defaults the box is on only for 1, while a toggle turns any nonzero byte into 0. A byte
// of 2 therefore shows off, becomes 0 at the first click and lights at the second.
constexpr TabControl check(int box, const char* label, PanelLength x, PanelLength y, PanelLength w, int byte,
                           TickRule tick = TickRule::kEquals, int tick_value = 1,
                           ClickRule click = ClickRule::kToggle) {
  return TabControl{ControlKind::kCheck, box, label, x, y, w, PanelLength{1}, byte, tick, tick_value, click, 0,
                    nullptr};
}

// tick_value and stored are separate so that one button of a pair can tick on "not 1" and store 0.
// The stored value must satisfy the button's own tick rule, or a click would not light it.
constexpr TabControl radio(int box, const char* label, PanelLength x, PanelLength y, PanelLength w, PanelLength h,
                           int byte, TickRule tick, int tick_value, int stored) {
  return TabControl{ControlKind::kRadio, box, label, x, y, w, h, byte, tick, tick_value, ClickRule::kSet, stored,
                    nullptr};
}

// A radio button drawn as one but acting as a switch on its own byte.
constexpr TabControl switch_radio(int box, const char* label, PanelLength x, PanelLength y, PanelLength w, int byte,
                                  TickRule tick, int tick_value, ClickRule click) {
  // click_value is fixed at 0, so this suits click rules that derive the new value from the
  // current byte; kSet would store 0 each time.
  return TabControl{ControlKind::kRadio, box, label, x, y, w, PanelLength{1}, byte, tick, tick_value, click, 0,
                    nullptr};
}

// Only the pointer to the rule is kept, so the rule must live as long as the table.
constexpr TabControl selector(int box, PanelLength x, PanelLength y, PanelLength w, int byte,
                              const SelectorRule* rule) {
  return TabControl{ControlKind::kSelector, box, "", x, y, w, PanelLength{1}, byte, TickRule::kNever, 0,
                    ClickRule::kStep, 0, rule};
}

constexpr TabControl group(const char* caption, PanelLength x, PanelLength y, PanelLength w, PanelLength h) {
  return TabControl{ControlKind::kGroup, 0, caption, x, y, w, h, -1, TickRule::kNever, 0, ClickRule::kIdle, 0,
                    nullptr};
}

constexpr TabControl text(const char* label, PanelLength x, PanelLength y) {
  return TabControl{ControlKind::kText, 0, label, x, y, PanelLength{}, PanelLength{}, -1, TickRule::kNever, 0,
                    ClickRule::kIdle, 0, nullptr};
}

// Never shows a tick; a click stores its fixed value just as a radio button does.
constexpr TabControl hidden(int box, PanelLength x, PanelLength y, PanelLength w, int byte, int stored) {
  return TabControl{ControlKind::kHiddenBox, box, "", x, y, w, PanelLength{1}, byte, TickRule::kNever, 0,
                    ClickRule::kSet, stored, nullptr};
}

}  // namespace tab_rows

const TabTable& basic_tab();   // 31 "基本设置"
const TabTable& phrase_tab();  // 32 "词组设置"
const TabTable& output_tab();  // 33 "输出设置"
const TabTable& window_tab();  // 34 "窗口设置"
const TabTable& wubi_tab();    // 35 "五笔设置"
const TabTable& pinyin_tab();  // 36 "拼音设置"

// Tabs 33 "输出设置" and 34 "窗口设置".
#include <cstdio>
#include <iterator>
#include <string>

#include "common/common.h"
#include "ime/engine/window_seam.h"  // lmsetfont
#include "ime/settings/panel_state.h"
#include "ime/settings/tab_tables.h"

namespace {

using namespace tab_rows;
using T = TickRule;

std::string hide_delay_text(int value) {
  if (value == 0) return "不隐藏";
  char text[32];
  std::snprintf(text, sizeof text, "%d 秒", value + 2);
  return text;
}

std::string zoom_text(int value) {
  char text[32];
  std::snprintf(text, sizeof text, "1.%d", value);
  return text;
}

std::string pixels_text(int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d px", value);
  return text;
}

// The panel font: a size out of range is mended, and once anything was
// changed the font is opened again, so the next paint measures the new h
// and the whole panel changes size at once.
void after_panel_font() {
  if (szsj1.panel_font_px < 8 || szsj1.panel_font_px > 14) szsj1.panel_font_px = 12;
  if (wszsjbz == 1) lmsetfont(9);
}

constexpr SelectorRule kHideDelay{0, 11, false, true, hide_delay_text, nullptr};
constexpr SelectorRule kZoom{0, 9, false, false, zoom_text, nullptr};
constexpr SelectorRule kStatusFont{11, 38, false, false, pixels_text, nullptr};
constexpr SelectorRule kPanelFont{8, 14, false, false, pixels_text, after_panel_font};

constexpr TabControl kOutput[] = {
    group("小写编码输出汉字设置", {2}, {4}, {21}, {2}),
    radio(1, "输出GB18030全部汉字", {3}, {4.5}, {8}, {1}, 42, T::kEquals, 1, 1),
    radio(2, "只输出GB常用汉字", {14}, {4.5}, {8}, {1}, 42, T::kEquals, 0, 0),
    check(3, "大写编码输出大写字母", {2}, {7.5}, {9}, 43),
    check(4, "输出繁体汉字", {12, 40}, {7.5}, {6}, 38),
    check(5, "小数点句号智能处理", {2}, {9}, {8}, 23),
    check(6, "数字后强制小数点输出", {12, 40}, {9}, {9}, 79),
    check(7, "拼音输出时提示五笔编码", {2}, {10.5}, {10}, 36),
    // A place holder: always off, and a click on it changes nothing.
    check(8, "空闲", {12, 40}, {10.5}, {2}, -1, T::kNever, 0, ClickRule::kIdle),
    check(9, "输入汉字间插入空格", {2}, {12}, {8}, 39),
    check(10, "同时输出配对符号", {12, 40}, {12}, {8}, 82),
    check(11, "数字年月日排前", {2}, {13.5}, {6}, 70),
    check(12, "输出规范汉字表新增汉字", {12, 40}, {13.5}, {10}, 37),
};

constexpr TabControl kWindow[] = {
    group("窗口状态", {2}, {4}, {21}, {2}),
    radio(1, "双行", {3}, {4.5}, {2}, {1}, 0, T::kEquals, 0, 0),
    radio(2, "单行", {8}, {4.5}, {4}, {1}, 0, T::kEquals, 1, 1),
    radio(3, "双窗口", {13}, {4.5}, {3}, {1}, 0, T::kEquals, 2, 2),
    radio(4, "仿WIN", {18}, {4.5}, {3}, {1}, 0, T::kEquals, 3, 3),
    check(5, "状态提示窗口自动隐藏", {2}, {7.5}, {9}, 55),
    text("隐藏延时:", {12, 10}, {8.25}),
    selector(6, {16}, {7.5}, {5}, 80, &kHideDelay),
    text("窗口放大比例:", {2}, {10.25}),
    selector(9, {8}, {9.5, 3}, {4}, 50, &kZoom),
    text("状态窗口显示字号:", {2}, {12.25}),
    selector(8, {10}, {11.5, 3}, {5}, 52, &kStatusFont),
    text("设置及软键盘字号:", {2}, {14.25}),
    selector(7, {10}, {13.5, 3}, {5}, 51, &kPanelFont),
    group("状态窗口皮肤", {2}, {16.5}, {21}, {2}),
    radio(10, "粉色瓷面", {3}, {17}, {4}, {1}, 77, T::kEquals, 0, 0),
    radio(11, "冷色瓷面", {12}, {17}, {4}, {1}, 77, T::kEquals, 1, 1),
    // Not drawn: it widens the click area of "冷色瓷面" to 18h.
    hidden(12, {14}, {17}, {4}, 77, 1),
};

constexpr ValueCorrection kWindowCorrections[] = {
    {80, 0, 12, 0},
    {50, 0, 9, 0},
    {52, 11, 38, 12},
    {51, 8, 14, 12},
};

}  // namespace

const TabTable& output_tab() {
  static const TabTable table{33, kOutput, std::size(kOutput), nullptr, 0};
  return table;
}

const TabTable& window_tab() {
  static const TabTable table{34, kWindow, std::size(kWindow), kWindowCorrections, std::size(kWindowCorrections)};
  return table;
}

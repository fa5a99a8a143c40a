// The settings panel's tabs control by control: kind, hit box number, label
// and place, written out here as the panel is meant to look, and compared
// with what the painters draw from and the hit boxes a tab lays out. A
// control moved, renumbered or relabelled in the tables fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ime/settings/panel_state.h"
#include "ime/settings/settings_panel.h"
#include "ime/settings/settings_tabs.h"

namespace {

// A length as the panel gives it: "2h-5" is two units less five pixels,
// "4.5h" four and a half units, "12h+40" twelve units and forty pixels.
struct Length {
  // May hold a quarter or half unit, as in "8.25h", so the fraction must survive until it is
  // multiplied by the unit's pixel size.
  double units = 0;
  // Added after the scaling, so it stays the same at every unit size; negative for offsets such as
  // "-5".
  int px = 0;
};

// Reads the number of units, skips the "h", then reads a signed pixel offset. "2h-5" gives units 2
// and px -5, "12h+40" gives 12 and 40, and "4.5h" leaves px at 0. An empty string converts nothing
// and yields a zero length, which the text rows rely on for their width and height. Malformed text
// is not reported, so a typing slip in a row shows up only as a wrong place.
Length parse(const char* text) {
  char* rest = nullptr;
  Length l;
  l.units = std::strtod(text, &rest);
  // strtod stops at the "h". Left in place, it would make strtol return 0 and the pixel offset
  // would be lost.
  if (*rest == 'h') ++rest;
  if (*rest) l.px = static_cast<int>(std::strtol(rest, nullptr, 10));
  return l;
}

// Short names that keep the rows below readable; kind_of() maps them to the panel's own
// ControlKind. A new kind needs an entry in both places.
enum Kind { kCheck, kRadio, kSelector, kGroup, kText, kHidden };

// One expected control. The lengths stay as text so that the same row can be worked out at several
// units, in whole pixels by exact() and with the fraction kept by real().
struct Row {
  Kind kind;
  int box;            // lmrc number; 0 for group boxes and texts
  const char* label;  // null for selectors and the undrawn box
  const char* x;
  const char* y;
  const char* w;  // empty for texts
  const char* h;
};

// The expected controls of one tab. Rows are matched to the panel's table by index, so inserting
// or swapping a row here without the same change in the table makes the comparison fail from that
// point on.
struct Tab {
  int marker;
  std::vector<Row> rows;  // in drawing order
};

// Built once on the first call and shared by both tests that walk the tabs. It covers markers 31
// to 36; 37 is left out because tab_table() gives null for it, which would fail the first test.
// Box numbers need not follow the row order: tab 32 draws 13 and 14 before 12, and tab 31 has no
// box 13.
const std::vector<Tab>& tabs() {
  static const std::vector<Tab> all = {
      {31,
       {
           {kCheck, 1, "语句提示", "2h", "3h", "4h", "1h"},
           {kCheck, 2, "外码提示", "7h", "3h", "4h", "1h"},
           {kCheck, 3, "字根键盘", "12h", "3h", "4h", "1h"},
           {kCheck, 4, "提示信息", "17h", "3h", "4h", "1h"},
           {kCheck, 5, "全角下输入半角数字字母", "2h", "4.5h", "7h", "1h"},
           {kCheck, 6, "半角下输入全角标点符号", "12h", "4.5h", "7h", "1h"},
           {kCheck, 7, "关闭自学习功能", "2h", "6h", "5h", "1h"},
           {kCheck, 8, "光标跟随", "10h", "6h", "4h", "1h"},
           {kText, 0, "语句库检索长度:", "16h", "8.25h", "", ""},
           {kSelector, 9, nullptr, "16h", "8.5h", "6h", "1h"},
           {kGroup, 0, " 提 示 声 音 设 置", "2h-5", "8.5h", "12h", "2h"},
           {kRadio, 10, "高音", "2.5h", "9h", "2h", "2h"},
           {kRadio, 11, "低音", "5.5h", "9h", "2h", "2h"},
           {kRadio, 12, "关闭声音", "9h", "9h", "2h", "2h"},
           {kGroup, 0, " 英数转换键设置", "2h-5", "12h", "10h", "2h"},
           {kRadio, 14, "左Shift", "2.5h", "12.5h", "3h", "1h"},
           {kRadio, 15, "右Shift", "7h", "12.5h", "3h", "1h"},
           {kGroup, 0, " 拼音转换键设置", "12h+10", "12h", "10h", "2h"},
           {kRadio, 16, "左Ctrl", "13h", "12.5h", "3h", "1h"},
           {kRadio, 17, "右Ctrl", "17h", "12.5h", "3h", "1h"},
           {kGroup, 0, " 全角空格设置", "2h-5", "15.5h", "10h", "2h"},
           {kRadio, 18, "汉字空格", "2.5h", "16h", "4h", "1h"},
           {kRadio, 19, "英文空格", "7h", "16h", "4h", "1h"},
           {kGroup, 0, " 汉字编码设置", "12h+10", "15.5h", "10h", "2h"},
           {kRadio, 20, "大陆简体", "13h", "16h", "4h", "1h"},
           {kRadio, 21, "港台繁体", "17.5h", "16h", "4h", "1h"},
       }},
      {32,
       {
           {kGroup, 0, "  智  能  选  词", "2h", "3h", "21h", "2h"},
           {kRadio, 1, "智能方式", "3h", "3.5h", "4h", "1h"},
           {kRadio, 2, "简单方式", "9h", "3.5h", "4h", "1h"},
           {kRadio, 3, "关闭选词", "15h", "3.5h", "4h", "1h"},
           {kGroup, 0, "  重 码 词 设 置", "2h", "6.5h", "21h", "2h"},
           {kRadio, 4, "许可全部重码词", "3h", "7h", "5h", "1h"},
           {kRadio, 5, "许可一个重码词", "10h", "7h", "5h", "1h"},
           {kRadio, 6, "无重码词组", "17h", "7h", "4h", "1h"},
           {kGroup, 0, "空格键选取重码词设置", "2h", "10h", "21h", "2h"},
           {kRadio, 7, "选取第一字词", "3h", "10.5h", "5h", "1h"},
           {kRadio, 8, "选取第二字词", "13h", "10.5h", "5h", "1h"},
           {kGroup, 0, "自动增加词组设置", "2h", "13.5h", "21h", "2h"},
           {kRadio, 9, "关闭", "3h", "14h", "2h", "1h"},
           {kRadio, 10, "五笔下关闭", "8h", "14h", "5h", "1h"},
           {kRadio, 11, "开启", "16h", "14h", "2h", "1h"},
           {kCheck, 13, "自动增加词组时提示", "2h", "17h", "9h", "1h"},
           {kCheck, 14, "允许自动增加重码词", "13h", "17h", "9h", "1h"},
           {kCheck, 12, "关闭自学习功能", "2h", "18.5h", "7h", "1h"},
       }},
      {33,
       {
           {kGroup, 0, "小写编码输出汉字设置", "2h", "4h", "21h", "2h"},
           {kRadio, 1, "输出GB18030全部汉字", "3h", "4.5h", "8h", "1h"},
           {kRadio, 2, "只输出GB常用汉字", "14h", "4.5h", "8h", "1h"},
           {kCheck, 3, "大写编码输出大写字母", "2h", "7.5h", "9h", "1h"},
           {kCheck, 4, "输出繁体汉字", "12h+40", "7.5h", "6h", "1h"},
           {kCheck, 5, "小数点句号智能处理", "2h", "9h", "8h", "1h"},
           {kCheck, 6, "数字后强制小数点输出", "12h+40", "9h", "9h", "1h"},
           {kCheck, 7, "拼音输出时提示五笔编码", "2h", "10.5h", "10h", "1h"},
           {kCheck, 8, "空闲", "12h+40", "10.5h", "2h", "1h"},
           {kCheck, 9, "输入汉字间插入空格", "2h", "12h", "8h", "1h"},
           {kCheck, 10, "同时输出配对符号", "12h+40", "12h", "8h", "1h"},
           {kCheck, 11, "数字年月日排前", "2h", "13.5h", "6h", "1h"},
           {kCheck, 12, "输出规范汉字表新增汉字", "12h+40", "13.5h", "10h", "1h"},
       }},
      {34,
       {
           {kGroup, 0, "窗口状态", "2h", "4h", "21h", "2h"},
           {kRadio, 1, "双行", "3h", "4.5h", "2h", "1h"},
           {kRadio, 2, "单行", "8h", "4.5h", "4h", "1h"},
           {kRadio, 3, "双窗口", "13h", "4.5h", "3h", "1h"},
           {kRadio, 4, "仿WIN", "18h", "4.5h", "3h", "1h"},
           {kCheck, 5, "状态提示窗口自动隐藏", "2h", "7.5h", "9h", "1h"},
           {kText, 0, "隐藏延时:", "12h+10", "8.25h", "", ""},
           {kSelector, 6, nullptr, "16h", "7.5h", "5h", "1h"},
           {kText, 0, "窗口放大比例:", "2h", "10.25h", "", ""},
           {kSelector, 9, nullptr, "8h", "9.5h+3", "4h", "1h"},
           {kText, 0, "状态窗口显示字号:", "2h", "12.25h", "", ""},
           {kSelector, 8, nullptr, "10h", "11.5h+3", "5h", "1h"},
           {kText, 0, "设置及软键盘字号:", "2h", "14.25h", "", ""},
           {kSelector, 7, nullptr, "10h", "13.5h+3", "5h", "1h"},
           {kGroup, 0, "状态窗口皮肤", "2h", "16.5h", "21h", "2h"},
           {kRadio, 10, "粉色瓷面", "3h", "17h", "4h", "1h"},
           {kRadio, 11, "冷色瓷面", "12h", "17h", "4h", "1h"},
           {kHidden, 12, nullptr, "14h", "17h", "4h", "1h"},
       }},
      {35,
       {
           {kGroup, 0, "专业录入人员可选取下列参数", "2h", "3h+20", "21h", "3.5h"},
           {kRadio, 1, "关闭自动选词", "3h", "3.5h+20", "6h", "1h"},
           {kRadio, 2, "关闭自动增加字词", "11h", "3.5h+20", "8h", "1h"},
           {kRadio, 3, "无重码词组", "3h", "5h+20", "6h", "1h"},
           {kRadio, 4, "空格键选取第二重码词组", "11h", "5h+20", "11h", "1h"},
           {kCheck, 5, "五笔拼音混合输入", "2h", "7h+20", "6h", "1h"},
           {kCheck, 6, "五笔下提示输出单汉字的拼音", "11h", "7h+20", "12h", "1h"},
           {kCheck, 7, "五笔字根键盘提示", "2h", "8.5h+20", "8h", "1h"},
           {kCheck, 8, "拼音输出单汉字时提示五笔编码", "11h", "8.5h+20", "13h", "1h"},
           {kText, 0, "双窗口下字词显示个数:", "9h", "10.75h+20", "", ""},
           {kSelector, 9, nullptr, "18h", "10h+20", "5h", "1h"},
           {kCheck, 10, "启动默认五笔", "2h", "10h+20", "5h", "1h"},
           {kCheck, 11, "每字一码输入高频词组", "2h", "11.5h+20", "9h", "1h"},
           {kCheck, 12, "四码不截止(ruda)", "13h", "11.5h+20", "9h", "1h"},
           {kText, 0, "设置四码不截止进入ruda状态，可不用专门增加词组。", "0h+40", "14h+20", "", ""},
           {kText, 0, "ruda：挂接130万大词库、语句库和文章库，特别适合写作。", "0h+40", "15.5h+20", "", ""},
           {kText, 0, "新增规则：不需要专门增加词组，词组和语句可每字取一码。", "0h+40", "17h+20", "", ""},
           {kText, 0, "提示语句的输入：输出全部，句号键；前一部分，多个逗号键。", "0h+40", "18.5h+20", "", ""},
       }},
      {36,
       {
           {kGroup, 0, "全拼双拼选择", "2h", "3h+20", "13h", "2h"},
           {kRadio, 1, "全拼输入", "3h", "3.5h+20", "4h", "1h"},
           {kRadio, 2, "双拼输入", "9h", "3.5h+20", "4h", "1h"},
           {kCheck, 22, "i,u,v→ch,sh,zh", "16h", "3h+15", "5h", "1h"},
           {kCheck, 23, "省略零声母", "16h", "4h+20", "5h", "1h"},
           {kGroup, 0, " 模 糊 音 设 置", "2h", "6.5h+20", "21h+10", "5h"},
           {kCheck, 3, "c,ch兼容", "2h+10", "7h+20", "4h", "1h"},
           {kCheck, 4, "s,sh兼容", "7h+10", "7h+20", "4h", "1h"},
           {kCheck, 5, "z,zh兼容", "12h+10", "7h+20", "4h", "1h"},
           {kCheck, 6, "an,ang兼容", "17h+10", "7h+20", "5h", "1h"},
           {kCheck, 7, "en,eng兼容", "2h+10", "8.5h+20", "5h", "1h"},
           {kCheck, 8, "in,ing兼容", "7h+10", "8.5h+20", "5h", "1h"},
           {kCheck, 9, "h,f兼容", "12h+10", "8.5h+20", "4h", "1h"},
           {kCheck, 10, "f,hu兼容", "17h+10", "8.5h+20", "4h", "1h"},
           {kCheck, 11, "l,n兼容", "2h+10", "10h+20", "4h", "1h"},
           {kCheck, 12, "l,r兼容", "7h-5", "10h+20", "4h", "1h"},
           {kCheck, 13, "k,g兼容", "11h", "10h+20", "4h", "1h"},
           {kCheck, 14, "wang,huang兼容", "15.5h", "10h+20", "6h", "1h"},
           {kCheck, 15, "双拼键盘提示", "2h+10", "12.5h+20", "6h", "1h"},
           {kCheck, 20, "启动默认拼音", "9h", "12.5h+20", "6h", "1h"},
           {kCheck, 21, "一级简码固定", "16h", "12.5h+20", "6h", "1h"},
           {kGroup, 0, "双拼键盘布局选择", "2h", "15h+20", "21h", "2h"},
           {kRadio, 16, "双拼键盘1", "2h+10", "15.5h+20", "4h", "1h"},
           {kRadio, 17, "双拼键盘2", "7h+10", "15.5h+20", "4h", "1h"},
           {kRadio, 18, "双拼键盘3", "12h+10", "15.5h+20", "4h", "1h"},
           {kRadio, 19, "双拼键盘4", "17h+10", "15.5h+20", "4h", "1h"},
       }},
  };
  return all;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new Kind. The return after it is reached only by a value outside the enumeration.
ControlKind kind_of(Kind k) {
  switch (k) {
    case kCheck: return ControlKind::kCheck;
    case kRadio: return ControlKind::kRadio;
    case kSelector: return ControlKind::kSelector;
    case kGroup: return ControlKind::kGroup;
    case kText: return ControlKind::kText;
    case kHidden: return ControlKind::kHiddenBox;
  }
  return ControlKind::kText;
}

// The exact length at unit h (h a multiple of four: no rounding).
int exact(const char* text, int h) {
  const Length l = parse(text);
  // The offset is added after the rounding and so is kept whole. At h = 28, "8.25h" gives 231 and
  // "2h-5" gives 56 - 5 = 51.
  return static_cast<int>(std::lround(l.units * h)) + l.px;
}
// Keeps the fraction that exact() would round: "4.5h" at h = 27 is 121.5, which the hit box test
// needs as an upper bound for the whole-pixel edge.
double real(const char* text, int h) {
  const Length l = parse(text);
  return l.units * h + l.px;
}

// Walks the expected rows and the panel's table side by side, so a changed drawing order fails
// even when the same controls are all present.
TEST(SettingsTabLayout, EveryControlIsTheOneTheTabShowsInItsPlace) {
  constexpr int kH = 28;  // a multiple of four: every length is exact
  for (const Tab& tab : tabs()) {
    const TabTable* table = tab_table(tab.marker);
    ASSERT_NE(table, nullptr) << tab.marker;
    // Must stop the test rather than just record a failure: the loop below indexes the table by
    // the number of expected rows and could read past its end if the table were shorter.
    ASSERT_EQ(table->count, tab.rows.size()) << "tab " << tab.marker << ": controls drawn";
    for (std::size_t i = 0; i < tab.rows.size(); ++i) {
      const Row& want = tab.rows[i];
      const TabControl& got = table->controls[i];
      SCOPED_TRACE("tab " + std::to_string(tab.marker) + ", control " + std::to_string(i) + " " +
                   (want.label ? want.label : "(no label)"));
      EXPECT_EQ(got.kind, kind_of(want.kind));
      // Group boxes and texts take no clicks here, and the 0 in their rows is only a filler, so
      // their number is not compared.
      if (want.kind != kGroup && want.kind != kText) {
        EXPECT_EQ(got.box, want.box);
      }
      // Selectors and the undrawn box have a null label here, and nothing is then required of the
      // table's label.
      if (want.label) {
        ASSERT_NE(got.label, nullptr);
        EXPECT_STREQ(got.label, want.label);
      }
      EXPECT_EQ(got.x.at(kH), exact(want.x, kH));
      EXPECT_EQ(got.y.at(kH), exact(want.y, kH));
      // Texts give only a position. Their empty width and height would parse as 0 and be compared
      // with sizes the rows do not specify.
      if (want.kind == kText) continue;
      EXPECT_EQ(got.w.at(kH), exact(want.w, kH));
      EXPECT_EQ(got.h.at(kH), exact(want.h, kH));
    }
  }
}

// Checks the rectangles that layout_tab() puts in the shared lmrc array, whereas the test above
// checks the table's entries.
TEST(SettingsTabLayout, HitBoxesLieWhereTheControlsAre) {
  // At an odd unit a row may lie up to four pixels above its exact place;
  // at a multiple of four it lies exactly there.
  for (const int h : {28, 27, 21}) {
    for (const Tab& tab : tabs()) {
      // lmrc is global and keeps the boxes of the tab or unit laid out before. Clearing it makes a
      // box that layout_tab() fails to set show up as zeros, instead of passing with old values.
      for (LMBOX& b : lmrc) b = LMBOX{};
      layout_tab(tab.marker, h);
      for (const Row& want : tab.rows) {
        // The undrawn box is deliberately not skipped: box 12 of tab 34 must still be laid out,
        // since it answers clicks.
        if (want.kind == kGroup || want.kind == kText) continue;
        SCOPED_TRACE("h " + std::to_string(h) + ", tab " + std::to_string(tab.marker) + ", box " +
                     std::to_string(want.box));
        // Looked up by box number, not by row position, because the two differ.
        const LMBOX& b = lmrc[want.box];
        const double left = real(want.x, h);
        const double top = real(want.y, h);
        // The right and bottom edges are summed before any rounding, so the tolerance below also
        // has to cover the roundings of position and size added together.
        const double right = left + real(want.w, h);
        const double bottom = top + real(want.h, h);
        for (const auto& [got, wanted] : {std::pair<int, double>{b.left, left}, {b.top, top},
                                         {b.right, right}, {b.bottom, bottom}}) {
          // Rounding may only move an edge left or up. For box 5 of tab 31 at h = 27 the exact top
          // is 121.5, so 121 passes and 122 fails.
          EXPECT_LE(got, wanted);
          // At h = 28 the allowance is 0, and together with the check above this demands equality.
          // At 27 and 21 an edge may fall short by up to 4 pixels.
          EXPECT_GE(got, wanted - (h % 4 == 0 ? 0 : 4));
        }
      }
    }
  }
}

TEST(SettingsTabLayout, TabNamesAndVersionLine) {
  const char* const names[] = {"基本设置", "词组设置", "输出设置", "窗口设置", "五笔设置", "拼音设置", "版本信息"};
  // Label i belongs to marker 31 + i, so the order of the names matters as well as their text. The
  // seventh, for marker 37, has no entry in tabs().
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(kTabLabels[i], names[i]) << "tab " << 31 + i;
  // Compared as a whole string, so any change to the version line has to be made here too.
  EXPECT_STREQ(kVersionLine, "版本:2.402 for linux fcitx arm");
  EXPECT_EQ(tab_table(37), nullptr) << "the version tab has no controls";
}

}  // namespace

// Tabs 35 "五笔设置" and 36 "拼音设置".
#include <cstdio>
#include <iterator>
#include <string>

#include "ime/settings/tab_tables.h"

namespace {

using namespace tab_rows;
using T = TickRule;
using C = ClickRule;

// Turns the stored number into the selector's label, so 3 reads "3 个". The text is built in a
// local array and returned as a std::string, so the caller gets its own copy. The 32 bytes hold
// the longest int together with the unit.
std::string candidates_text(int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d 个", value);
  return text;
}

// The limits 3 and 10 are repeated in kWubiCorrections for byte 76; change both together. The last
// field is null because a new value needs no follow-up step, unlike the panel font's selector,
// which opens a font again.
constexpr SelectorRule kCandidatesPerPage{3, 10, true, false, candidates_text, nullptr};

// The group box's four options are drawn as radio buttons but each acts as
// a switch on its own byte (some of them second views of the phrase tab).
constexpr TabControl kWubi[] = {
    group("专业录入人员可选取下列参数", {2}, {3, 20}, {21}, {3.5}),
    switch_radio(1, "关闭自动选词", {3}, {3.5, 20}, {6}, 22, T::kAbove, 1, C::kWordChoiceSwitch),
    switch_radio(2, "关闭自动增加字词", {11}, {3.5, 20}, {8}, 60, T::kNotEquals, 2, C::kCycle),
    switch_radio(3, "无重码词组", {3}, {5, 20}, {6}, 11, T::kEquals, 2, C::kCycle),
    switch_radio(4, "空格键选取第二重码词组", {11}, {5, 20}, {11}, 16, T::kEquals, 1, C::kToggle),
    check(5, "五笔拼音混合输入", {2}, {7, 20}, {6}, 56),
    check(6, "五笔下提示输出单汉字的拼音", {11}, {7, 20}, {12}, 41),
    check(7, "五笔字根键盘提示", {2}, {8.5, 20}, {8}, 40),
    check(8, "拼音输出单汉字时提示五笔编码", {11}, {8.5, 20}, {13}, 36),
    text("双窗口下字词显示个数:", {9}, {10.75, 20}),
    selector(9, {18}, {10, 20}, {5}, 76, &kCandidatesPerPage),
    check(10, "启动默认五笔", {2}, {10, 20}, {5}, 94),
    check(11, "每字一码输入高频词组", {2}, {11.5, 20}, {9}, 63),
    check(12, "四码不截止(ruda)", {13}, {11.5, 20}, {9}, 91),
    text("设置四码不截止进入ruda状态，可不用专门增加词组。", {0, 40}, {14, 20}),
    text("ruda：挂接130万大词库、语句库和文章库，特别适合写作。", {0, 40}, {15.5, 20}),
    text("新增规则：不需要专门增加词组，词组和语句可每字取一码。", {0, 40}, {17, 20}),
    text("提示语句的输入：输出全部，句号键；前一部分，多个逗号键。", {0, 40}, {18.5, 20}),
};

// Byte 76, its lowest and highest value, and the value that replaces one outside them: a stored 0
// or 11 becomes 3.
constexpr ValueCorrection kWubiCorrections[] = {{76, 3, 10, 3}};

// Radio buttons of one group share a byte and differ in the value they stand for: with byte 72 at
// 3, control 18 is the ticked one. The control numbers are identities, not an order, which is why
// 22 and 23 come right after 2.
constexpr TabControl kPinyin[] = {
    group("全拼双拼选择", {2}, {3, 20}, {13}, {2}),
    radio(1, "全拼输入", {3}, {3.5, 20}, {4}, {1}, 27, T::kEquals, 0, 0),
    radio(2, "双拼输入", {9}, {3.5, 20}, {4}, {1}, 27, T::kEquals, 1, 1),
    // Bytes 81 and 75 hold 1 for off: ticked while not 1.
    check(22, "i,u,v→ch,sh,zh", {16}, {3, 15}, {5}, 81, T::kNotEquals, 1),
    check(23, "省略零声母", {16}, {4, 20}, {5}, 75, T::kNotEquals, 1),
    group(" 模 糊 音 设 置", {2}, {6.5, 20}, {21, 10}, {5}),
    check(3, "c,ch兼容", {2, 10}, {7, 20}, {4}, 28, T::kEquals, 1, C::kCycle),
    check(4, "s,sh兼容", {7, 10}, {7, 20}, {4}, 29),
    check(5, "z,zh兼容", {12, 10}, {7, 20}, {4}, 30),
    check(6, "an,ang兼容", {17, 10}, {7, 20}, {5}, 35),
    check(7, "en,eng兼容", {2, 10}, {8.5, 20}, {5}, 34),
    check(8, "in,ing兼容", {7, 10}, {8.5, 20}, {5}, 33),
    check(9, "h,f兼容", {12, 10}, {8.5, 20}, {4}, 31),
    check(10, "f,hu兼容", {17, 10}, {8.5, 20}, {4}, 67),
    check(11, "l,n兼容", {2, 10}, {10, 20}, {4}, 32),
    check(12, "l,r兼容", {7, -5}, {10, 20}, {4}, 66),
    check(13, "k,g兼容", {11}, {10, 20}, {4}, 69),
    check(14, "wang,huang兼容", {15.5}, {10, 20}, {6}, 68),
    check(15, "双拼键盘提示", {2, 10}, {12.5, 20}, {6}, 64),
    // The same byte as "启动默认五笔" on tab 35, shown the other way round.
    check(20, "启动默认拼音", {9}, {12.5, 20}, {6}, 94, T::kNotEquals, 1),
    check(21, "一级简码固定", {16}, {12.5, 20}, {6}, 95),
    group("双拼键盘布局选择", {2}, {15, 20}, {21}, {2}),
    radio(16, "双拼键盘1", {2, 10}, {15.5, 20}, {4}, {1}, 72, T::kEquals, 1, 1),
    radio(17, "双拼键盘2", {7, 10}, {15.5, 20}, {4}, {1}, 72, T::kEquals, 2, 2),
    radio(18, "双拼键盘3", {12, 10}, {15.5, 20}, {4}, {1}, 72, T::kEquals, 3, 3),
    radio(19, "双拼键盘4", {17, 10}, {15.5, 20}, {4}, {1}, 72, T::kEquals, 4, 4),
};

}  // namespace

const TabTable& wubi_tab() {
  // Built on the first call and kept, so the reference stays valid. The counts come from
  // std::size, so a new row needs no other change.
  static const TabTable table{35, kWubi, std::size(kWubi), kWubiCorrections, std::size(kWubiCorrections)};
  return table;
}

const TabTable& pinyin_tab() {
  // This tab has no corrections, hence the null pointer with a count of 0.
  static const TabTable table{36, kPinyin, std::size(kPinyin), nullptr, 0};
  return table;
}

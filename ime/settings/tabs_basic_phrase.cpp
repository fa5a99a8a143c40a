// Tabs 31 "基本设置" and 32 "词组设置".
#include <cstdio>
#include <iterator>
#include <string>

#include "ime/settings/tab_tables.h"

namespace {

using namespace tab_rows;
using T = TickRule;

// 1 to 10 tenths of the sentence memory, shown as 10 ％ to 100 ％.
std::string search_span_text(int value) {
  // The 0 after %d is literal text, so 7 becomes "70 ％". The full-width sign is no printf
  // conversion and needs no escaping.
  char text[32];
  std::snprintf(text, sizeof text, "%d0 ％", value);
  return text;
}

// Without clamp, "+" at 10 and "-" at 1 leave the value alone, though both still mark the settings
// changed. A click between the squares does nothing.
constexpr SelectorRule kSearchSpan{1, 10, false, false, search_span_text, nullptr};

// Pairs use "equals 1" against "not 1", so exactly one button is lit whatever the byte holds. The
// three sound buttons each test for one value, so a byte above 2 lights none of them until one is
// clicked. Number 13 is unused here, which is harmless: boxes are looked up by number, not by
// position.
constexpr TabControl kBasic[] = {
    check(1, "语句提示", {2}, {3}, {4}, 19),
    check(2, "外码提示", {7}, {3}, {4}, 14),
    check(3, "字根键盘", {12}, {3}, {4}, 40),
    check(4, "提示信息", {17}, {3}, {4}, 12),
    check(5, "全角下输入半角数字字母", {2}, {4.5}, {7}, 9),
    check(6, "半角下输入全角标点符号", {12}, {4.5}, {7}, 10),
    check(7, "关闭自学习功能", {2}, {6}, {5}, 71),
    check(8, "光标跟随", {10}, {6}, {4}, 21),
    text("语句库检索长度:", {16}, {8.25}),
    selector(9, {16}, {8.5}, {6}, 54, &kSearchSpan),
    group(" 提 示 声 音 设 置", {2, -5}, {8.5}, {12}, {2}),
    // The sound buttons' boxes are two units square.
    radio(10, "高音", {2.5}, {9}, {2}, {2}, 1, T::kEquals, 1, 1),
    radio(11, "低音", {5.5}, {9}, {2}, {2}, 1, T::kEquals, 2, 2),
    radio(12, "关闭声音", {9}, {9}, {2}, {2}, 1, T::kEquals, 0, 0),
    group(" 英数转换键设置", {2, -5}, {12}, {10}, {2}),
    // Left keys store 1, right keys 0; any value but 1 shows the right key.
    radio(14, "左Shift", {2.5}, {12.5}, {3}, {1}, 8, T::kEquals, 1, 1),
    radio(15, "右Shift", {7}, {12.5}, {3}, {1}, 8, T::kNotEquals, 1, 0),
    group(" 拼音转换键设置", {12, 10}, {12}, {10}, {2}),
    radio(16, "左Ctrl", {13}, {12.5}, {3}, {1}, 24, T::kEquals, 1, 1),
    radio(17, "右Ctrl", {17}, {12.5}, {3}, {1}, 24, T::kNotEquals, 1, 0),
    group(" 全角空格设置", {2, -5}, {15.5}, {10}, {2}),
    radio(18, "汉字空格", {2.5}, {16}, {4}, {1}, 17, T::kEquals, 1, 1),
    radio(19, "英文空格", {7}, {16}, {4}, {1}, 17, T::kNotEquals, 1, 0),
    group(" 汉字编码设置", {12, 10}, {15.5}, {10}, {2}),
    radio(20, "大陆简体", {13}, {16}, {4}, {1}, 38, T::kNotEquals, 1, 0),
    radio(21, "港台繁体", {17.5}, {16}, {4}, {1}, 38, T::kEquals, 1, 1),
};

// A search span of 0 or above 10 becomes 5, shown as "50 ％". Stepping alone would not mend it: "-"
// leaves 0 at 0, and "+" leaves 11 at 11.
constexpr ValueCorrection kBasicCorrections[] = {{54, 1, 10, 5}};

// Box 12 is drawn last but tested before 13 and 14, since clicks go by box number. It works on
// byte 71, the same one as box 7 of the basic tab, so the two check boxes always agree.
constexpr TabControl kPhrase[] = {
    group("  智  能  选  词", {2}, {3}, {21}, {2}),
    radio(1, "智能方式", {3}, {3.5}, {4}, {1}, 22, T::kEquals, 0, 0),
    radio(2, "简单方式", {9}, {3.5}, {4}, {1}, 22, T::kEquals, 1, 1),
    radio(3, "关闭选词", {15}, {3.5}, {4}, {1}, 22, T::kEquals, 2, 2),
    group("  重 码 词 设 置", {2}, {6.5}, {21}, {2}),
    radio(4, "许可全部重码词", {3}, {7}, {5}, {1}, 11, T::kEquals, 0, 0),
    radio(5, "许可一个重码词", {10}, {7}, {5}, {1}, 11, T::kEquals, 1, 1),
    radio(6, "无重码词组", {17}, {7}, {4}, {1}, 11, T::kEquals, 2, 2),
    group("空格键选取重码词设置", {2}, {10}, {21}, {2}),
    radio(7, "选取第一字词", {3}, {10.5}, {5}, {1}, 16, T::kEquals, 0, 0),
    radio(8, "选取第二字词", {13}, {10.5}, {5}, {1}, 16, T::kEquals, 1, 1),
    group("自动增加词组设置", {2}, {13.5}, {21}, {2}),
    radio(9, "关闭", {3}, {14}, {2}, {1}, 60, T::kEquals, 0, 0),
    radio(10, "五笔下关闭", {8}, {14}, {5}, {1}, 60, T::kEquals, 1, 1),
    radio(11, "开启", {16}, {14}, {2}, {1}, 60, T::kEquals, 2, 2),
    check(13, "自动增加词组时提示", {2}, {17}, {9}, 61),
    check(14, "允许自动增加重码词", {13}, {17}, {9}, 59),
    check(12, "关闭自学习功能", {2}, {18.5}, {7}, 71),
};

// Only byte 22 is corrected. Bytes 11 and 60 are left as they are, so a value above 2 there shows
// its group with no button lit until the user picks one.
constexpr ValueCorrection kPhraseCorrections[] = {{22, 0, 2, 0}};

}  // namespace

// The table only points at the arrays above, and std::size keeps the counts right when rows are
// added. Being static, it stays valid for callers that keep the address.
const TabTable& basic_tab() {
  static const TabTable table{31, kBasic, std::size(kBasic), kBasicCorrections, std::size(kBasicCorrections)};
  return table;
}

const TabTable& phrase_tab() {
  static const TabTable table{32, kPhrase, std::size(kPhrase), kPhraseCorrections, std::size(kPhraseCorrections)};
  return table;
}

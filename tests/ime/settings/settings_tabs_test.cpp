// The settings panel's tabs without an X server: the hit boxes a tab lays
// out for an (odd) unit h, and what a click in a control's box does to the
// settings record and the changed flag; the values the painters mend; what
// the controls show; and which box answers where boxes meet.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "common/common.h"
#include "ime/engine/system_keys.h"  // big5bz
#include "ime/settings/panel_state.h"
#include "ime/settings/settings_tabs.h"
#include "ime/windows/status_window.h"  // qvcdH

namespace {

constexpr int kH = 27;  // an odd unit, where halves and quarters round down

enum class Where { kCentre, kMinus, kMiddle, kPlus };

const TabControl* find_control(int marker, int box) {
  const TabTable* table = tab_table(marker);
  if (!table) return nullptr;
  for (std::size_t i = 0; i < table->count; ++i)
    if (table->controls[i].box == box && table->controls[i].kind != ControlKind::kGroup) return &table->controls[i];
  return nullptr;
}

class SettingsTabs : public ::testing::Test {
 protected:
  void SetUp() override {
    lmsetszsj0(0);
    wszsjbz = 0;
    big5bz = 0;
    qvcdH = kH;
  }

  // Lays the tab out and clicks in the box at the place asked for.
  static bool click(int marker, int box, Where where) {
    layout_tab(marker, kH);
    const LMBOX& b = lmrc[box];
    const int y = (b.top + b.bottom) / 2;
    int x = (b.left + b.right) / 2;
    if (where == Where::kMinus) x = b.left + 2;
    if (where == Where::kPlus) x = b.right - 2;
    return click_tab(marker, x, y);
  }
  static std::uint8_t& byte(int offset) { return szsj1.bytes()[offset]; }
};

TEST_F(SettingsTabs, AClickStoresItsValueAndMarksTheSettingsChanged) {
  struct Case {
    int tab, box;
    Where where;
    int byte, before, after;
    bool changed;
  };
  using W = Where;
  const Case cases[] = {
      // Basic: check boxes toggle; radio buttons store their value.
      {31, 1, W::kCentre, 19, 0, 1, true},
      {31, 1, W::kCentre, 19, 1, 0, true},
      {31, 8, W::kCentre, 21, 3, 0, true},
      {31, 10, W::kCentre, 1, 0, 1, true},
      {31, 11, W::kCentre, 1, 0, 2, true},
      {31, 12, W::kCentre, 1, 3, 0, true},
      {31, 14, W::kCentre, 8, 54, 1, true},
      {31, 15, W::kCentre, 8, 54, 0, true},
      {31, 17, W::kCentre, 24, 1, 0, true},
      {31, 18, W::kCentre, 17, 0, 1, true},
      {31, 19, W::kCentre, 17, 1, 0, true},
      // The sentence search span, 1 to 10.
      {31, 9, W::kMinus, 54, 5, 4, true},
      {31, 9, W::kMinus, 54, 1, 1, true},
      {31, 9, W::kPlus, 54, 9, 10, true},
      {31, 9, W::kPlus, 54, 10, 10, true},
      {31, 9, W::kMiddle, 54, 5, 5, false},
      // Phrase tab.
      {32, 1, W::kCentre, 22, 2, 0, true},
      {32, 3, W::kCentre, 22, 0, 2, true},
      {32, 6, W::kCentre, 11, 0, 2, true},
      {32, 8, W::kCentre, 16, 0, 1, true},
      {32, 9, W::kCentre, 60, 2, 0, true},
      {32, 10, W::kCentre, 60, 0, 1, true},
      {32, 11, W::kCentre, 60, 0, 2, true},
      {32, 12, W::kCentre, 71, 0, 1, true},
      {32, 13, W::kCentre, 61, 0, 1, true},
      {32, 14, W::kCentre, 59, 1, 0, true},
      // Output tab; the place holder changes nothing.
      {33, 1, W::kCentre, 42, 0, 1, true},
      {33, 2, W::kCentre, 42, 1, 0, true},
      {33, 3, W::kCentre, 43, 0, 1, true},
      {33, 6, W::kCentre, 79, 0, 1, true},
      {33, 8, W::kCentre, 39, 0, 0, false},
      {33, 9, W::kCentre, 39, 0, 1, true},
      {33, 12, W::kCentre, 37, 1, 0, true},
      // Window tab: the style, the hide delay (whose middle marks a change),
      // the zoom, the two font sizes and the skin.
      {34, 3, W::kCentre, 0, 0, 2, true},
      {34, 4, W::kCentre, 0, 0, 3, true},
      {34, 5, W::kCentre, 55, 0, 1, true},
      {34, 6, W::kMinus, 80, 0, 0, true},
      {34, 6, W::kPlus, 80, 0, 1, true},
      {34, 6, W::kPlus, 80, 10, 11, true},
      {34, 6, W::kPlus, 80, 11, 11, true},
      {34, 6, W::kMiddle, 80, 5, 5, true},
      {34, 9, W::kPlus, 50, 8, 9, true},
      {34, 9, W::kPlus, 50, 9, 9, true},
      {34, 9, W::kMiddle, 50, 4, 4, false},
      {34, 8, W::kPlus, 52, 38, 38, true},
      {34, 8, W::kMinus, 52, 11, 11, true},
      {34, 8, W::kMinus, 52, 20, 19, true},
      {34, 7, W::kPlus, 51, 12, 13, true},
      {34, 7, W::kPlus, 51, 14, 14, true},
      {34, 7, W::kMinus, 51, 8, 8, true},
      {34, 7, W::kMiddle, 51, 20, 12, false},
      {34, 10, W::kCentre, 77, 1, 0, true},
      {34, 11, W::kCentre, 77, 0, 1, true},
      // Wubi tab: switches drawn as radio buttons.
      {35, 1, W::kCentre, 22, 0, 2, true},
      {35, 1, W::kCentre, 22, 2, 1, true},
      {35, 1, W::kCentre, 22, 5, 1, true},
      {35, 2, W::kCentre, 60, 0, 1, true},
      {35, 2, W::kCentre, 60, 1, 2, true},
      {35, 2, W::kCentre, 60, 2, 1, true},
      {35, 3, W::kCentre, 11, 2, 1, true},
      {35, 4, W::kCentre, 16, 1, 0, true},
      {35, 9, W::kMinus, 76, 3, 3, true},
      {35, 9, W::kPlus, 76, 10, 10, true},
      {35, 9, W::kPlus, 76, 5, 6, true},
      {35, 9, W::kMiddle, 76, 5, 5, false},
      {35, 10, W::kCentre, 94, 1, 0, true},
      {35, 12, W::kCentre, 91, 0, 1, true},
      // Pinyin tab.
      {36, 2, W::kCentre, 27, 0, 1, true},
      {36, 22, W::kCentre, 81, 0, 1, true},
      {36, 23, W::kCentre, 75, 1, 0, true},
      {36, 3, W::kCentre, 28, 5, 1, true},
      {36, 3, W::kCentre, 28, 1, 2, true},
      {36, 3, W::kCentre, 28, 2, 1, true},
      {36, 14, W::kCentre, 68, 0, 1, true},
      {36, 20, W::kCentre, 94, 1, 0, true},
      {36, 21, W::kCentre, 95, 1, 0, true},
      {36, 19, W::kCentre, 72, 1, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tab " + std::to_string(c.tab) + " box " + std::to_string(c.box) + " byte " +
                 std::to_string(c.byte) + " from " + std::to_string(c.before));
    lmsetszsj0(0);
    wszsjbz = 0;
    byte(c.byte) = static_cast<std::uint8_t>(c.before);
    const SZSJ before = szsj1;
    EXPECT_TRUE(click(c.tab, c.box, c.where));
    EXPECT_EQ(byte(c.byte), c.after);
    EXPECT_EQ(wszsjbz, c.changed ? 1 : 0);
    // Nothing else in the record moved.
    szsj1.bytes()[c.byte] = before.bytes()[c.byte];
    EXPECT_EQ(std::memcmp(szsj1.bytes(), before.bytes(), sizeof(SZSJ)), 0);
  }
}

TEST_F(SettingsTabs, AMiddleClickLeavesTheChangedFlagAsItWas) {
  wszsjbz = 1;
  szsj1.sentence_search_span = 5;
  EXPECT_TRUE(click(31, 9, Where::kMiddle));
  EXPECT_EQ(wszsjbz, 1);
  EXPECT_EQ(szsj1.sentence_search_span, 5);
}

TEST_F(SettingsTabs, TraditionalOutputFollowsItsByteAtOnce) {
  EXPECT_TRUE(click(31, 21, Where::kCentre));
  EXPECT_EQ(szsj1.traditional_output, 1);
  EXPECT_EQ(big5bz, 1) << "labels are drawn in traditional characters from the next paint";
  EXPECT_TRUE(click(31, 20, Where::kCentre));
  EXPECT_EQ(big5bz, 0);
  EXPECT_TRUE(click(33, 4, Where::kCentre));
  EXPECT_EQ(szsj1.traditional_output, 1);
  EXPECT_EQ(big5bz, 1);
}

TEST_F(SettingsTabs, WhatTheControlsShow) {
  struct Case {
    int tab, box, byte, value;
    bool ticked;
  };
  const Case cases[] = {
      {31, 15, 8, 54, true},  // any value but 1 is the right key
      {31, 14, 8, 54, false},
      {31, 10, 1, 3, false},  // no sound button for an unknown value
      {31, 11, 1, 3, false},
      {31, 12, 1, 3, false},
      {33, 1, 42, 2, false},
      {33, 2, 42, 2, false},
      {33, 8, 39, 1, false},  // the place holder is never on
      {35, 1, 22, 2, true},
      {35, 1, 22, 1, false},
      {35, 2, 60, 0, true},
      {35, 2, 60, 2, false},
      {35, 10, 94, 1, true},
      {36, 20, 94, 1, false},
      {36, 22, 81, 0, true},
      {36, 22, 81, 1, false},
      {36, 3, 28, 2, false},
      {36, 16, 72, 0, false},
      {36, 19, 72, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tab " + std::to_string(c.tab) + " box " + std::to_string(c.box));
    byte(c.byte) = static_cast<std::uint8_t>(c.value);
    const TabControl* control = find_control(c.tab, c.box);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control_ticked(*control), c.ticked);
  }

  struct Text {
    int tab, box, byte, value;
    const char* text;
  };
  const Text texts[] = {
      {31, 9, 54, 1, "10 ％"}, {31, 9, 54, 10, "100 ％"}, {34, 6, 80, 0, "不隐藏"}, {34, 6, 80, 1, "3 秒"},
      {34, 6, 80, 11, "13 秒"}, {34, 9, 50, 3, "1.3"},    {34, 8, 52, 16, "16 px"}, {34, 7, 51, 12, "12 px"},
      {35, 9, 76, 3, "3 个"},
  };
  for (const Text& t : texts) {
    byte(t.byte) = static_cast<std::uint8_t>(t.value);
    const TabControl* control = find_control(t.tab, t.box);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(selector_text(*control), t.text);
  }
}

TEST_F(SettingsTabs, PaintingMendsValuesOutOfRangeInTheRecord) {
  struct Case {
    int tab, byte, before, after;
  };
  const Case cases[] = {
      {31, 54, 0, 5},   {31, 54, 11, 5},  {31, 54, 1, 1},   {31, 54, 10, 10}, {32, 22, 5, 0},
      {32, 22, 2, 2},   {34, 80, 13, 0},  {34, 80, 12, 12}, {34, 50, 10, 0},  {34, 52, 10, 12},
      {34, 52, 39, 12}, {34, 52, 38, 38}, {34, 51, 20, 12}, {34, 51, 7, 12},  {34, 51, 8, 8},
      {35, 76, 1, 3},   {35, 76, 11, 3},  {35, 76, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tab " + std::to_string(c.tab) + " byte " + std::to_string(c.byte) + " = " +
                 std::to_string(c.before));
    byte(c.byte) = static_cast<std::uint8_t>(c.before);
    correct_tab_values(c.tab);
    EXPECT_EQ(byte(c.byte), c.after);
  }
  EXPECT_EQ(wszsjbz, 0) << "a mended value is not a change of the user's";
}

TEST_F(SettingsTabs, WhereBoxesMeetTheLowerNumberOrTheRightBoxAnswers) {
  // Inside "右Shift", below the two-unit box of "关闭声音".
  szsj1.english_shift_key = 54;
  szsj1.prompt_sound = 2;
  layout_tab(31, kH);
  EXPECT_TRUE(click_tab(31, 9 * kH + kH / 2, 13 * kH));
  EXPECT_EQ(szsj1.english_shift_key, 0);
  EXPECT_EQ(szsj1.prompt_sound, 2);

  // Right of "冷色瓷面", inside the box that is set but not drawn.
  szsj1.status_skin = 0;
  layout_tab(34, kH);
  EXPECT_TRUE(click_tab(34, 17 * kH, 17 * kH + kH / 2));
  EXPECT_EQ(szsj1.status_skin, 1);

  // "en,eng" and "in,ing" share the column 7h + 10: the lower box number.
  szsj1.fuzzy_en_eng = 0;
  szsj1.fuzzy_in_ing = 0;
  layout_tab(36, kH);
  EXPECT_EQ(lmrc[7].right, lmrc[8].left);
  EXPECT_TRUE(click_tab(36, lmrc[7].right, (lmrc[7].top + lmrc[7].bottom) / 2));
  EXPECT_EQ(szsj1.fuzzy_en_eng, 1);
  EXPECT_EQ(szsj1.fuzzy_in_ing, 0);

  // Between the controls nothing answers and nothing changes.
  const SZSJ before = szsj1;
  wszsjbz = 0;
  layout_tab(32, kH);
  EXPECT_FALSE(click_tab(32, 22 * kH, 20 * kH));
  EXPECT_EQ(std::memcmp(szsj1.bytes(), before.bytes(), sizeof(SZSJ)), 0);
  EXPECT_EQ(wszsjbz, 0);
  // The version tab has no controls.
  EXPECT_FALSE(click_tab(37, 5 * kH, 5 * kH));
}

TEST_F(SettingsTabs, BoxesFollowTheUnitRoundedDown) {
  layout_tab(31, kH);
  // 4.5h at h = 27 is 121 (not 121.5); 2h - 5 for the first group box.
  EXPECT_EQ(lmrc[5].top, 121);
  EXPECT_EQ(lmrc[5].left, 2 * kH);
  EXPECT_EQ(lmrc[10].bottom - lmrc[10].top, 2 * kH) << "the sound buttons are two units square";
  layout_tab(35, kH);
  EXPECT_EQ(lmrc[9].top, 10 * kH + 20);
  EXPECT_EQ(lmrc[9].right - lmrc[9].left, 5 * kH);
}

}  // namespace

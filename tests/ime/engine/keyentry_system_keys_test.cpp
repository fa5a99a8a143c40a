// The system-key table: which engine key and action every keysym becomes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"
#include "support/window_double.h"

namespace {

// Table rows put the process-wide engine state into a situation and state what one keysym must
// become there. The fixture restores defaults, the row's state function changes what it needs, and
// issyskey then returns the engine key while leaving the action in sokey and the delete state in
// lmdel. The remaining tests use the same globals without the fixture: they check the range test
// for a settings image, what the two resets clear, and the search for mixed keys. Since the state
// is shared, setup has to come before the call under test.
struct SysKeyCase {
  const char* name;
  std::function<void()> state;
  std::uint16_t keysym;
  std::uint16_t engine_key;
  std::uint8_t action;
  // Rows that leave this out still assert that lmdel is 0, so a key that arms delete by mistake
  // fails them.
  std::uint8_t lmdel_after = 0;
};

void idle() {}
// Does not touch the input mode: the rows named for Wubi rely on the defaults that SetUp has
// restored.
void composing() {
  lumo.key_count = 2;
  lumo.page_count = 3;
}
// With Return (0xFF0D), this state expects 13 where plain composing expects 27.
void pinyin_composing() {
  composing();
  szsj1.pinyin_mode = 1;
}

// Keysyms are X11 values. An expected engine key of 0 means the engine gets no key, and the action
// alone tells apart a mode switch, an English tap and a key left to the application.
const SysKeyCase kCases[] = {
    {"letter", idle, 'a', 'a', kSysNone},
    {"'=' idle is a key", idle, '=', '=', kSysNone},
    {"'=' composing pages down", composing, '=', '"', kSysNavigation},
    {"'-' composing pages up", composing, '-', '!', kSysNavigation},
    {"BackSpace", composing, 0xFF08, 8, kSysNavigation},
    {"Escape", composing, 0xFF1B, 27, kSysNavigation},
    {"Return in Wubi acts as Esc", composing, 0xFF0D, 27, kSysNavigation},
    {"Return in Pinyin", pinyin_composing, 0xFF0D, 13, kSysNavigation},
    {"keypad Enter in Wubi", composing, 0xFF8D, 27, kSysNavigation},
    {"keypad Enter in Pinyin", pinyin_composing, 0xFF8D, 13, kSysNavigation},
    {"Page Down composing", composing, 0xFF56, '"', kSysNavigation},
    {"keypad Page Down composing", composing, 0xFF9B, '"', kSysNavigation},
    {"keypad Page Up composing", composing, 0xFF9A, '!', kSysNavigation},
    {"Page Up idle goes to the application", idle, 0xFF55, 0, kSysNavigation},
    {"keypad Left composing", composing, 0xFF96, '%', kSysNavigation},
    {"keypad Right composing", composing, 0xFF98, '\'', kSysNavigation},
    {"Right with the soft keyboard", [] { skbz = 1; }, 0xFF53, '\'', kSysNavigation},
    {"Delete with Wubi candidates arms delete", composing, 0xFFFF, 0, kSysNavigation, 1},
    {"keypad Delete with Wubi candidates", composing, 0xFF9F, 0, kSysNavigation, 1},
    {"Delete in the semicolon state", [] { fhbz = 2; }, 0xFFFF, 0, kSysNavigation, 2},
    {"Delete otherwise", idle, 0xFFFF, 255, kSysNavigation},
    {"right Ctrl switches by default", idle, 0xFFE4, 0, kSysModeSwitch},
    {"left Ctrl does not by default", idle, 0xFFE3, 0, kSysNavigation},
    {"left Ctrl when chosen", [] { szsj1.mode_switch_ctrl_key = 1; }, 0xFFE3, 0, kSysModeSwitch},
    {"right Shift toggles English by default", idle, 0xFFE2, 0, kSysEnglishTap},
    {"left Shift when chosen", [] { szsj1.english_shift_key = 1; }, 0xFFE1, 0, kSysEnglishTap},
    {"left Shift in Pinyin composing picks the second", pinyin_composing, 0xFFE1, '2',
     kSysNavigation},
    {"right Shift in Pinyin composing picks the third", pinyin_composing, 0xFFE2, '3',
     kSysNavigation},
    {"left Shift in the number state picks label B",
     [] {
       // The flag is added to the Pinyin state, so left Shift (0xFFE1) changes from '2' in the
       // earlier row to 'B' here.
       pinyin_composing();
       szbz10 = 1;
     },
     0xFFE1, 'B', kSysNavigation},
    {"F11", idle, 0xFFC8, 0, kSysProfileF11},
    {"F12", idle, 0xFFC9, 0, kSysProfileF12},
    {"Tab goes to the application", composing, 0xFF09, 0, kSysNavigation},
    {"Home goes to the application", composing, 0xFF50, 0, kSysNavigation},
};

class SystemKeys : public ::testing::TestWithParam<SysKeyCase> {
 protected:
  // Rows change settings and flags and do not undo them. Without this, left Ctrl chosen in one row
  // would still be chosen in the next.
  void SetUp() override {
    reset_window_double();
    lmsetszsj0(0);
    krset();
    skbz = 0;
    fywbbz = 0;
  }
};

TEST_P(SystemKeys, MapsKeysymAndSetsAction) {
  const SysKeyCase& c = GetParam();
  c.state();
  // This call must come before the two checks below, because sokey and lmdel are read as its
  // results.
  EXPECT_EQ(issyskey(c.keysym), c.engine_key) << c.name;
  EXPECT_EQ(sokey, c.action) << c.name;
  EXPECT_EQ(lmdel, c.lmdel_after) << c.name;
}

// Test names carry the row's index by default, which is why the checks print c.name.
INSTANTIATE_TEST_SUITE_P(Table, SystemKeys, ::testing::ValuesIn(kCases));

TEST(SettingsProfile, DefaultsAreInRangeAndEachBadFieldIsNamed) {
  lmsetszsj0(0);
  std::uint8_t image[kProfileSize];
  std::memcpy(image, szsj1.bytes(), sizeof image);
  EXPECT_TRUE(settings_profile_in_range(image, sizeof image));

  const struct {
    std::size_t offset;
    std::uint8_t value;
    const char* field;
  } bad[] = {
      {0, 4, "window_style"},          {1, 3, "prompt_sound"},
      {22, 3, "word_choice"},          {50, 10, "window_zoom"},
      {52, 40, "status_font_px"},      {72, 5, "double_pinyin_layout"},
      {76, 11, "two_window_candidates"}, {80, 12, "hide_delay"},
      {51, 5, "panel_font_px"},        {99, 4, "softkey_skin"},
  };
  for (const auto& b : bad) {
    // A fresh copy per row leaves one bad byte in the image, so the name reported can come from
    // that field alone.
    std::uint8_t changed[kProfileSize];
    std::memcpy(changed, image, sizeof changed);
    changed[b.offset] = b.value;
    const char* why = nullptr;
    EXPECT_FALSE(settings_profile_in_range(changed, sizeof changed, &why)) << b.field;
    EXPECT_STREQ(why, b.field);
  }
  const char* why = nullptr;
  // The bytes are still the valid defaults. The stated length alone is wrong, and it must be
  // reported as such.
  EXPECT_FALSE(settings_profile_in_range(image, 199, &why));
  EXPECT_STREQ(why, "length");
}

TEST(Resets, KrsetKeepsTheLastCommitAndSetlumo1ForgetsIt) {
  std::strcpy(endbuf, "\xba\xc3");
  lumo.key_count = 3;
  fhbz = 2;
  skbz = 1;
  krset();
  EXPECT_EQ(lumo.key_count, 0);
  EXPECT_EQ(fhbz, 0);
  EXPECT_EQ(skbz, 0);
  EXPECT_STREQ(endbuf, "\xba\xc3");
  // krset has already cleared the count, so it is set again to show that setlumo1 clears it by
  // itself.
  lumo.key_count = 3;
  setlumo1();
  EXPECT_EQ(lumo.key_count, 0);
  EXPECT_STREQ(endbuf, "");
}

TEST(MixedKeys, DigitAndLetterAmongTheTypedKeys) {
  // The typed keys supply the digit and the argument supplies the next key: "ab1" with 'x' counts
  // as mixed, while a space or an all-letter "abc" does not.
  std::strcpy(lumo.keys, "ab1");
  EXPECT_EQ(isszzm0('x'), 1);
  EXPECT_EQ(isszzm0(' '), 0);
  std::strcpy(lumo.keys, "abc");
  EXPECT_EQ(isszzm0('x'), 0);
}

}  // namespace

// Digit input through the real key entry on the generated data: the prompt
// key ';' and "'" open the numbers-and-short-texts state, where digits become
// numerals, amounts and dates; Space or a letter label commits one.
#include <gtest/gtest.h>

#include <string>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"
#include "support/temp_home.h"
#include "support/window_double.h"

namespace {

// Every key goes through lumokey(), so these tests cover the path from opening the state to the
// commit, with the same data and fixed date throughout. Tests see what was committed through
// outstrbuf0 and what is pending through lumo and hzcs.
class DigitTyping : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    reset_window_double();
    reset_shift_tap_clock();
    if (!use_generated_data()) FAIL() << "no generated data in " << lmexepath;
    ASSERT_TRUE(load_generated_data_in_wubi_mode());
    setlumo1();
    krset();
    skna = 1;
    big5bz = 0;
    qvsrfstbz1 = 1;
    lmstrat1 = 0;
    // Decides what Space commits for a date, since Space takes the first candidate.
    szsj1.date_digits_first = 1;
    TestClock clock;
    clock.date = LocalDate{2026, 12, 15};
    set_clock_for_tests(clock);
  }
  void TearDown() override {
    reset_clock();
    TempHome::TearDown();
  }

  // Types plain keys (' ' is Space) and returns everything committed, in UTF-8.
  static std::string type(const std::string& keys) {
    std::string committed;
    for (char key : keys) {
      lumokey(static_cast<unsigned char>(key));
      // Read after each key, so a key that commits nothing must leave outstrbuf0 empty, or earlier
      // text would be added twice.
      committed += outstrbuf0;
    }
    return committed;
  }
};

struct DigitTypingCase {
  const char* name;
  bool pinyin;
  const char* keys;
  const char* committed;
};

// The last key picks the candidate: Space the first, b the second, c the third. For 10 the list
// begins 一○, 壹拾, 拾, so c commits 拾; for 12.5 two date forms come first, so c reaches the amount.
// The nyr row has no opening keys, because it works in plain Wubi.
const DigitTypingCase kCases[] = {
    {"a number, Space takes the digit reading", false, ";'2026 ", "二○二六"},
    {"a number, label b takes the capital numerals", false, ";'2026b", "贰仟零贰拾陆"},
    {"ten, label c takes the short capital form", false, ";'10c", "拾"},
    {"six digits are all kept", false, ";'123456 ", "壹拾贰万叁仟肆佰伍拾陆"},
    {"an amount with zero jiao and fen", false, ";'10.00 ", "壹拾元整"},
    {"an amount after the date it also reads as", false, ";'12.5c", "壹拾贰元伍角整"},
    {"a date with '-'", false, ";'2026-12-15 ", "2026年12月15日"},
    {"a date with n, y and a one-digit day before r", false, ";'2026n12y5rb", "二○二六年十二月五日"},
    {"a month and day", false, ";'5y1r ", "5月1日"},
    {"nyr is today's date in Wubi", false, "nyr ", "2026年12月15日"},
    {"a short text by its code", false, ";'rq ", "日期：　　　　年　　月　　日"},
    {"Pinyin: a number", true, ";'2026 ", "二○二六"},
    {"Pinyin: a date with '-'", true, ";'2026-12-15 ", "2026年12月15日"},
    {"Pinyin: an amount", true, ";'3.14 ", "叁元壹角肆分"},
    {"Pinyin: a date with '.'", true, ";'2026.12.15 ", "2026年12月15日"},
};

class DigitTypingTable : public DigitTyping, public ::testing::WithParamInterface<DigitTypingCase> {};

TEST_P(DigitTypingTable, CommitsTheChosenCandidate) {
  const DigitTypingCase& c = GetParam();
  // The data was loaded in Wubi mode; the Pinyin rows only switch the mode afterwards.
  szsj1.pinyin_mode = c.pinyin ? 1 : 0;
  EXPECT_EQ(type(c.keys), c.committed) << c.name;
  EXPECT_EQ(lumo.key_count, 0) << c.name;
  EXPECT_EQ(szbz10, 0) << c.name << ": the number state ends with the commit";
  EXPECT_EQ(gbkbz, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(RealData, DigitTypingTable, ::testing::ValuesIn(kCases));

TEST_F(DigitTyping, DigitsShowNumeralsThenStrokeCharactersWithLetterLabels) {
  EXPECT_EQ(type(";'12"), "");
  // The two opening keys are not counted, only the digits after them.
  EXPECT_EQ(lumo.key_count, 2);
  EXPECT_EQ(szbz10, 1);
  // 12 has five numeral forms, so more than five candidates means that stroke characters follow
  // them.
  EXPECT_GT(hzcs, 5) << "the numerals and the characters spelled 横竖";
  // rfind from position 0 tests only the beginning of the line; what follows the first three
  // labels is left open.
  EXPECT_EQ(gb_to_utf8(lumo.cand_line).rfind("A:一二 B:壹拾贰 C:拾贰", 0), 0u) << gb_to_utf8(lumo.cand_line);
  // BackSpace takes the last digit off and converts what is left.
  EXPECT_EQ(type("\x08"), "");
  EXPECT_EQ(lumo.key_count, 1);
  EXPECT_EQ(type(" "), "一");
}

TEST_F(DigitTyping, KeysThatAreNoNumberShowNothingAndSpaceDropsThem) {
  EXPECT_EQ(type(";'2026n13"), "");
  // Month 13 makes the keys unreadable as a date, yet all seven stay in the buffer, so the user
  // could still correct them.
  EXPECT_EQ(lumo.key_count, 7);
  EXPECT_EQ(hzcs, 0);
  EXPECT_EQ(lumo.page_count, 0);
  EXPECT_EQ(type(" "), "");
  EXPECT_EQ(lumo.key_count, 0);
  // Space has also closed the number state; otherwise these letters would not be read as a Wubi
  // code.
  EXPECT_EQ(type("vbg "), "好") << "Wubi typing goes on";
}

}  // namespace

// The digit converter on the real generated data: numbers, amounts and dates
// as candidates, with the clock fixed at 15 December 2026.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/digits/digit_input.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/selection.h"
#include "support/temp_home.h"
#include "support/window_double.h"

namespace {

using Texts = std::vector<std::string>;

// Each test loads the generated data into the shared block, fixes the date and calls the converter
// functions directly, without going through key entry. convert() puts the keys into lumo, empties
// the candidate list, runs one converter and reads the list back as UTF-8. The converters also
// leave flags in globals such as szbz10 and wbhbz, so SetUp zeroes them and tests that check a
// flag reset it themselves.
class DigitsTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    reset_window_double();
    // FAIL() returns from SetUp, and gtest then skips the test body but still runs TearDown, so
    // reset_clock() must also work when no test clock was set.
    if (!use_generated_data()) FAIL() << "no generated data in " << lmexepath;
    ASSERT_TRUE(load_generated_data_in_wubi_mode());
    TestClock clock;
    clock.date = LocalDate{2026, 12, 15};
    set_clock_for_tests(clock);
    // The expected date rows below put the form with Arabic digits first, which holds only with
    // this setting at 1.
    szsj1.date_digits_first = 1;
    lumo = LUMO{};
    clear_candidates();
    szbz10 = 0;
    wbhbz = 0;
  }
  void TearDown() override {
    reset_clock();
    TempHome::TearDown();
  }

  // The whole buffer is zeroed first, so shorter keys leave no tail of longer ones and lumo.keys
  // can be compared as a C string. The keys must be shorter than the buffer.
  static void set_keys(const std::string& keys) {
    std::memset(lumo.keys, 0, sizeof lumo.keys);
    std::memcpy(lumo.keys, keys.data(), keys.size());
    lumo.key_count = static_cast<std::int64_t>(keys.size());
  }

  // The candidate texts in UTF-8; each item must carry the digit 0.
  static Texts candidates() {
    Texts out;
    const std::string_view text = candidate_text();
    std::size_t offset = 0;
    CandidateItem item;
    // next_candidate_item() moves offset forward and fills item until the text is used up. The
    // leading '0' sits at item.start in the raw text and is checked there, since the expected
    // texts are written without it.
    while (next_candidate_item(text, offset, item)) {
      EXPECT_EQ(text[item.start], '0');
      out.push_back(gb_to_utf8(std::string(item.text)));
    }
    return out;
  }

  // Runs one converter on the keys under the block lock; its result and the
  // candidates it left.
  template <typename Convert>
  Texts convert(const std::string& keys, Convert run, int* result = nullptr) {
    // The lock is held until the candidates have been copied out, because the converter gets a raw
    // pointer into the block.
    DataBlockLock block(kCallerKeyEntry);
    EXPECT_TRUE(block);
    set_keys(keys);
    clear_candidates();
    const int n = run(block.get());
    if (result) *result = n;
    Texts found = candidates();
    // A negative result becomes a huge size_t here and fails as well.
    EXPECT_EQ(static_cast<std::size_t>(n), found.size()) << keys << ": result and items agree";
    return found;
  }
  Texts szbuf_of(const std::string& keys, int* result = nullptr) {
    return convert(keys, [](char* b) { return szbuf(b, &lmmem0); }, result);
  }
  Texts strokes_of(const std::string& strokes) {
    return convert(strokes, [](char* b) { return wbh(b, &lmmem0); });
  }

  // The stroke table and a character's stroke test.
  static bool strokes_begin(const std::string& utf8_character, const char* strokes, const char* block) {
    // The block pointer comes from the caller, who must hold the lock. The casts to unsigned char
    // matter: GB bytes are above 0x7F and would be sign-extended where char is signed.
    const std::string c = utf8_to_gb(utf8_character);
    if (c.size() != 2) return false;
    return dhzwbh(gb_code(static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1])), strokes,
                  block + lmmem0.gbkbh_off) == 1;
  }
};

// Both tables below use this type, but the strokes flag is read only by the number test.
struct NumberCase {
  const char* keys;
  Texts expected;          // the leading candidates, in order
  bool strokes = false;    // followed by the characters the digits spell as strokes
};

// A run of zeros inside a number is read as one zero and trailing zeros are not read: 105 gives
// 壹佰零伍, 100001000 gives 壹亿零壹仟 and 100000 gives 壹拾万. Numbers from 10 to 19 also get the short form,
// 拾贰 beside 壹拾贰. Rows of two to four digits start with the digit by digit reading, which the rows
// of six or more lack. Strokes follow only where all digits lie in 1 to 5, so 12 has them and 10
// does not.
const NumberCase kNumbers[] = {
    {"2026", {"二○二六", "贰仟零贰拾陆", "二千○二十六"}},
    {"12", {"一二", "壹拾贰", "拾贰", "一十二", "十二"}, true},
    {"10", {"一○", "壹拾", "拾", "一十", "十"}},
    {"5", {"五", "伍"}, true},
    {"0", {"○", "零"}},
    {"05", {"○五"}},
    {"105", {"一○五", "壹佰零伍", "一百○五"}},
    {"100000", {"壹拾万", "一十万"}},
    {"10000001", {"壹仟万零壹", "一千万○一"}},
    {"100000000", {"壹亿", "一亿"}},
    {"100001000", {"壹亿零壹仟", "一亿○一千"}},
    {"1000010000", {"壹拾亿零壹万", "一十亿○一万"}},
    {"1234567890123",
     {"壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁", "一万二千三百四十五亿六千七百八十九万○一百二十三"}},
    {"1000000000000", {"壹万亿", "一万亿"}},
    // Past the thirteen digits the unit tables cover: no reading at all.
    {"12345678901234", {}},
    {"99999999999999999999", {}},
};

TEST_F(DigitsTest, NumbersReadDigitByDigitAndAsPositionalNumerals) {
  for (const NumberCase& c : kNumbers) {
    const Texts found = szbuf_of(c.keys);
    // This must stop the test, because the slice below would run past the end of a shorter list.
    ASSERT_GE(found.size(), c.expected.size()) << c.keys;
    EXPECT_EQ(Texts(found.begin(), found.begin() + c.expected.size()), c.expected) << c.keys;
    // Whatever follows the expected numerals must be exactly the stroke list. For "12" the first
    // five are numerals and the rest must equal strokes_of("12"), in the same order. A row with an
    // empty expected list therefore demands no candidates at all.
    const std::size_t strokes = found.size() - c.expected.size();
    if (c.strokes) {
      EXPECT_GT(strokes, 0u) << c.keys;
      const Texts spelled = strokes_of(c.keys);
      EXPECT_EQ(Texts(found.begin() + c.expected.size(), found.end()), spelled) << c.keys;
    } else {
      EXPECT_EQ(strokes, 0u) << c.keys;
    }
  }
}

// A point can separate yuan from jiao or year from month. 12.5 is both, while 12.05 is only an
// amount, because a month with a leading zero is refused, as in 2026n01. 3.14 has no month 14, and
// 100.5 no year, since years have two or four digits. 05.5 is only a date. The day is checked
// against 1 to 31 whatever the month, so 2026n11y31r is accepted and 2026n12y32 is not.
const NumberCase kAmountsAndDates[] = {
    // Amounts: yuan, jiao, fen; a date first where the keys also read as one.
    {"12.05", {"壹拾贰元零伍分"}},
    {"12.5", {"12年5月", "一二年五月", "壹拾贰元伍角整"}},
    {"12.50", {"壹拾贰元伍角整"}},
    {"12.", {"12年", "一二年", "壹拾贰元整"}},
    {"0.5", {"伍角整"}},
    {"0.05", {"伍分"}},
    {"3.14", {"叁元壹角肆分"}},
    {"100.5", {"壹佰元伍角整"}},
    {"10.00", {"壹拾元整"}},
    {"10.0", {"壹拾元整"}},
    {"10.05", {"壹拾元零伍分"}},
    {"0.00", {"零元整"}},
    {"0.", {}},
    {"05.5", {"05年5月", "○五年五月"}},
    {"12345678901234.5", {}},
    // Dates with n/y/r, '-' and '.'.
    {"2026n12y15", {"2026年12月15日", "二○二六年十二月十五日"}},
    {"2026-12-15", {"2026年12月15日", "二○二六年十二月十五日"}},
    {"2026.12.15", {"2026年12月15日", "二○二六年十二月十五日"}},
    {"2026n12y15r", {"2026年12月15日", "二○二六年十二月十五日"}},
    {"2026n12y5r", {"2026年12月5日", "二○二六年十二月五日"}},
    {"2026n1y1r", {"2026年1月1日", "二○二六年一月一日"}},
    {"2026n10y20", {"2026年10月20日", "二○二六年十月二十日"}},
    {"2026n11y31r", {"2026年11月31日", "二○二六年十一月三十一日"}},
    {"2026.12", {"2026年12月", "二○二六年十二月", "贰仟零贰拾陆元壹角贰分"}},
    {"2026-12", {"2026年12月", "二○二六年十二月"}},
    {"26n5y1", {"26年5月1日", "二六年五月一日"}},
    {"2026n", {"2026年", "二○二六年"}},
    {"2026n13", {}},
    {"2026n12y32", {}},
    {"2026n12y0", {}},
    {"2026n01", {}},
    {"2026n12y45", {}},
    {"2026n12y15x", {}},
    {"202n12", {}},
    // Month and day.
    {"5y1r", {"5月1日"}},
    {"12y31r", {"12月31日"}},
    {"5y1rx", {"5月1日"}},
    {"13y1r", {}},
    {"5y32r", {}},
    {"5y1", {}},
    {"5y1x", {}},
    {"nyr", {}},
    {"y1r", {}},
};

TEST_F(DigitsTest, AmountsAndDates) {
  // The whole list is compared here, so one extra candidate fails the row.
  for (const NumberCase& c : kAmountsAndDates) EXPECT_EQ(szbuf_of(c.keys), c.expected) << c.keys;
}

TEST_F(DigitsTest, DatesPutTheNumeralFormFirstUnlessDigitsComeFirst) {
  // Only the two date forms change places; the amount for 12.5 stays third. SetUp sets the flag
  // back to 1 for the next test.
  szsj1.date_digits_first = 0;
  EXPECT_EQ(szbuf_of("2026n12y15"), (Texts{"二○二六年十二月十五日", "2026年12月15日"}));
  EXPECT_EQ(szbuf_of("12.5"), (Texts{"一二年五月", "12年5月", "壹拾贰元伍角整"}));
}

TEST_F(DigitsTest, TodayForTheKeysNyrLeavesTheKeys) {
  int result = 0;
  const auto today_of = [](char* b) { return szbuf5(b); };
  EXPECT_EQ(convert("nyr", today_of, &result), (Texts{"2026年12月15日", "二○二六年十二月十五日"}));
  EXPECT_EQ(result, 2);
  EXPECT_EQ(lumo.key_count, 3);
  EXPECT_STREQ(lumo.keys, "nyr");
  // The date packed as two digits each of year, month and day: 26 * 10000 + 12 * 100 + 15 =
  // 261215.
  EXPECT_EQ(timeFormat(), 261215);

  TestClock clock;
  // A month and day of one digit show that no zero is put in front: 1月5日, not 01月05日.
  clock.date = LocalDate{2027, 1, 5};
  set_clock_for_tests(clock);
  EXPECT_EQ(convert("nyr", today_of), (Texts{"2027年1月5日", "二○二七年一月五日"}));
  // Only the exact keys count: one letter more or less gives nothing.
  EXPECT_EQ(convert("nyrr", today_of), Texts{});
  EXPECT_EQ(convert("ny", today_of), Texts{});
}

// ---- Strokes --------------------------------------------------------------------

TEST_F(DigitsTest, StrokeTestOnARealCharacter) {
  DataBlockLock block(kCallerKeyEntry);
  ASSERT_TRUE(block);
  // 木: horizontal, vertical, left-falling, dot.
  for (const char* strokes : {"", "1", "12", "123", "1234"})
    EXPECT_TRUE(strokes_begin("木", strokes, block.get())) << strokes;
  // 木 has four strokes, so "12345" fails for asking a fifth, while "13" and "1235" differ at the
  // second and fourth.
  for (const char* strokes : {"2", "13", "1235", "12345"})
    EXPECT_FALSE(strokes_begin("木", strokes, block.get())) << strokes;
  // 女: turning, left-falling, horizontal.
  EXPECT_TRUE(strokes_begin("女", "531", block.get()));
  // Only the first five strokes are kept and compared. 我: 3 1 2 1 5 1 3.
  EXPECT_TRUE(strokes_begin("我", "31215", block.get()));
  // The sixth digit, 9, matches no stroke and is still accepted, because the comparison has ended
  // after 31215.
  EXPECT_TRUE(strokes_begin("我", "312159", block.get()));
}

TEST_F(DigitsTest, StrokeDigitsListTheCharactersTheySpell) {
  const Texts found = strokes_of("1234");
  ASSERT_FALSE(found.empty());
  EXPECT_NE(std::find(found.begin(), found.end(), "木"), found.end());
  EXPECT_EQ(wbhbz, 1);
  // This lock lives to the end of the test, so the strokes_of() calls below take the lock again
  // while it is held. The test depends on such nesting being allowed.
  DataBlockLock block(kCallerKeyEntry);
  for (const std::string& c : found) EXPECT_TRUE(strokes_begin(c, "1234", block.get())) << c;

  // The most used first, and the list stops a little past 200.
  const Texts many = strokes_of("1");
  EXPECT_GT(many.size(), 200u);
  EXPECT_LE(many.size(), 202u);
  EXPECT_EQ(many.front(), "在") << "the most used with a horizontal first stroke";

  // Cleared after the successful searches, so that the last check proves refused keys leave the
  // flag alone.
  wbhbz = 0;
  // Six digits are refused here although the stroke test above accepts them; the others contain
  // something outside 1 to 5.
  for (const char* not_strokes : {"123456", "126", "0", "1a"}) {
    EXPECT_EQ(strokes_of(not_strokes), Texts{}) << not_strokes;
  }
  EXPECT_EQ(wbhbz, 0);
}

TEST_F(DigitsTest, StrokeLettersAndCodeLettersInThePinyinSemicolonState) {
  DataBlockLock block(kCallerKeyEntry);
  ASSERT_TRUE(block);
  const char* strokes = block.get() + lmmem0.gbkbh_off;
  // The table has two bytes per character, each a code letter less 0x40. 'g' is 0x67, so a
  // character coded "gg" is stored as 0x27 0x27.
  auto two_letters = [&](const std::string& character) {
    const std::string c = utf8_to_gb(character);
    const int index = gbk_index(static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1]));
    const char* entry = block.get() + lmmem0.twocode_off + 2 * index;
    return std::string{static_cast<char>(entry[0] + 0x40), static_cast<char>(entry[1] + 0x40)};
  };
  // convert() cannot be used here, since it would empty the list after the earlier candidates were
  // added. The result n counts only the new ones, hence before.size() + n.
  auto search = [&](const std::string& keys, const Texts& before) {
    set_keys(keys);
    clear_candidates();
    for (const std::string& t : before) add_candidate(utf8_to_gb(t));
    const int n = dhzpybh0(block.get(), &lmmem0);
    Texts found = candidates();
    EXPECT_EQ(found.size(), before.size() + static_cast<std::size_t>(n)) << keys;
    return found;
  };

  // "hs" spells horizontal, vertical; it is also a code beginning.
  const Texts hs = search("hs", {"十"});
  ASSERT_GT(hs.size(), 1u);
  EXPECT_EQ(std::count(hs.begin(), hs.end(), "十"), 1) << "a shown character is not offered again";
  // Index 0 is the 十 put in beforehand. Each later item must qualify by one of two routes: its
  // strokes begin 1, 2, or its code letters are "hs".
  for (std::size_t i = 1; i < hs.size(); ++i) {
    const std::string c = utf8_to_gb(hs[i]);
    const std::uint16_t code = gb_code(static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1]));
    EXPECT_TRUE(dhzwbh(code, "12", strokes) || two_letters(hs[i]) == "hs") << hs[i];
  }

  // 'g' is no stroke letter: only the code letters count. 王 is gggg.
  const Texts gg = search("gg", {});
  EXPECT_NE(std::find(gg.begin(), gg.end(), "王"), gg.end());
  for (const std::string& c : gg) EXPECT_EQ(two_letters(c), "gg") << c;
  EXPECT_EQ(search("ggg", {}), Texts{}) << "a code beginning has at most two letters";
  EXPECT_EQ(search("", {}), Texts{});
}

// ---- Pinyin mode ----------------------------------------------------------------

TEST_F(DigitsTest, PinyinDigitsAreANumberOrStrokes) {
  int result = 0;
  const auto pinyin = [](char* b) { return szwbhso(b, &lmmem0, nullptr); };

  EXPECT_EQ(convert("12", pinyin, &result), szbuf_of("12"));
  // The call for "12" may have set the flag, so it is cleared to make the next check depend on
  // "2026" alone.
  szbz10 = 0;
  convert("2026", pinyin);
  EXPECT_EQ(szbz10, 1) << "taken as a number";

  const Texts spelled = strokes_of("12");
  EXPECT_EQ(convert("012", pinyin), spelled) << "a leading 0 types strokes";
  EXPECT_EQ(szbz10, 1);
  EXPECT_EQ(convert("12/", pinyin), spelled) << "digits before '/' are strokes";
  // The flag was 1 after "012" and convert() does not touch it, so the converter itself must have
  // cleared it.
  EXPECT_EQ(szbz10, 0) << "the labels stay digits";

  const Texts common = convert("0", pinyin);
  EXPECT_GT(common.size(), 200u);
  EXPECT_EQ(common.front(), "的") << "a lone 0 lists the most used characters";

  // Letters, a '/' with no digits before it, and fourteen digits, one more than the numerals
  // cover.
  for (const char* refused : {"1a", "12n", "/", "12345678901234"}) {
    EXPECT_EQ(convert(refused, pinyin, &result), Texts{}) << refused;
    EXPECT_EQ(result, 0) << refused;
  }
}

TEST_F(DigitsTest, PinyinDecimalPointTakesTheKeyAndConverts) {
  int result = 0;
  // The inner lambda copies key, because it runs after the outer call has returned and its
  // parameter is gone.
  auto typed = [](std::uint16_t key) { return [key](char* b) { return pyxsdout(key, b, &lmmem0); }; };

  EXPECT_EQ(convert("12", typed('.'), &result), (Texts{"12年", "一二年", "壹拾贰元整"}));
  EXPECT_STREQ(lumo.keys, "12.");
  // The position stands behind the appended point, at 3 for "12.".
  EXPECT_EQ(pygbwz, 3);
  EXPECT_EQ(convert("12.0", typed('5')), (Texts{"壹拾贰元零伍分"}));
  EXPECT_EQ(lumo.key_count, 5);

  // Keys that read as no amount are offered as typed.
  EXPECT_EQ(convert("3.14", typed('5'), &result), (Texts{"3.145"}));
  EXPECT_EQ(result, 1);

  // A digit is taken only when a point is already there with nothing but digits before it: "12"
  // has no point, ".5" nothing before it, and "a1." a letter.
  for (const char* keys : {"12", "", ".5", "a1."}) {
    EXPECT_EQ(convert(keys, typed('3'), &result), Texts{}) << keys;
    EXPECT_EQ(result, 0) << keys;
    EXPECT_STREQ(lumo.keys, keys) << "the key is not taken";
  }
}

}  // namespace

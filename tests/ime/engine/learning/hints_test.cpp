// The hint line after a commit, every text it shows, the typing speed and
// the statistics counter.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/clock.h"
#include "ime/engine/learning/learning_fixture.h"

namespace {

// Commits short texts through lmtsxx and compares the hint line it leaves in lumo.hint. The
// fixture supplies one dictionary phrase and one character with a short code, and a test then
// adjusts settings, counters or prediction text before calling hint_after. That helper fills in
// the committed text and the typed code, runs the hint step on the block and returns the line.
// Later tests carry state across commits to check the cycle of tips and the typing speed under a
// test clock, and the last one checks the statistics counter directly.
class HintTest : public LearningFixture {
 public:
  // The cases below prepare the fixture through these.
  using LearningFixture::auto_candidates;
  using WubiFixture::gb;
  using WubiFixture::set_bytes;

 protected:
  // The base must run first, because it lays out the block that the dictionary and codes are
  // written into. HintTexts also calls this again for each row.
  void SetUp() override {
    LearningFixture::SetUp();
    szsj1.show_hints = 1;
    szsj1.auto_phrase = 0;
    set_dictionary({"中国"});
    set_code("甲", "abcd", 0xE0);  // shortest code "ab"
    // tsstr selects the tip: 0 and 1 give the two prompt texts, 3, 5 and 7 give general tips, and
    // 9 gives none.
    tsstr = 0;
    pywbjm = 0;
    inkey = 0;
    inbuf[0] = '\0';
  }
  void TearDown() override {
    // Drops the test clock, so that a later test does not run on the time set by the speed test.
    reset_clock();
    LearningFixture::TearDown();
  }

 public:
  // Commits a text (UTF-8) typed with `code` and returns the hint.
  std::string hint_after(const char* utf8, const char* code = "") {
    bounded_copy(lumo.out_text, sizeof lumo.out_text, gb(utf8));
    bounded_copy(inbuf, sizeof inbuf, code);
    // inkey has to agree with the length of inbuf. With the default empty code it is 0, as if no
    // code had been typed.
    inkey = static_cast<std::int32_t>(std::strlen(code));
    aazcbz = 0;
    lmtsxx(block(), &lmmem0);
    return lumo.hint;
  }
};

TEST_F(HintTest, HintTexts) {
  struct Case {
    const char* name;
    std::function<void(HintTest&)> before;
    const char* committed;
    const char* code;
    const char* hint;
  } cases[] = {
      {"dictionary phrase typed one by one", [](HintTest& t) { t.hint_after("中"); }, "国", "",
       "  系统中有“中国”一词，输入词组将提高速度。"},
      {"dictionary phrase, compact window",
       [](HintTest& t) {
         // The first character is committed here and the second by the loop, so the phrase is made
         // up of two separate commits.
         szsj1.window_style = 4;
         t.hint_after("中");
       },
       "国", "", "有“中国”一词。"},
      {"automatic phrase candidate",
       [](HintTest& t) {
         // List entries end in a semicolon and a space. This phrase is not in the fixture's
         // dictionary, so the hint must come from the automatic list.
         t.set_bytes(t.auto_candidates(), t.gb("子丑; "));
         t.hint_after("子");
       },
       "丑", "", "  “子丑”可作为词组输入。"},
      {"phrase committed whole: no phrase hint", [](HintTest&) {}, "中国", "", ""},
      {"short code of a character typed in full", [](HintTest&) {}, "甲", "abcd",
       "  “甲”字的简码为：ab，输入简码将提高速度。"},
      {"short code, compact window", [](HintTest&) { szsj1.window_style = 4; }, "甲", "abcd",
       "  “甲”字的简码为：ab。"},
      {"typed with its short code: no hint", [](HintTest&) {}, "甲", "ab", ""},
      {"Wubi code in Pinyin mode",
       [](HintTest&) {
         // No code is typed in this row, and the hint gives the short code ab rather than the full
         // abcd.
         szsj1.pinyin_mode = 1;
         szsj1.wubi_code_hint_in_pinyin = 1;
       },
       "甲", "", "  “甲”字的五笔编码为：ab 。"},
      {"Pinyin mode, two characters: nothing", [](HintTest&) { szsj1.pinyin_mode = 1; }, "中国", "", ""},
      {"semicolon state, no prompt", [](HintTest&) { fhbz = 2; }, "", "",
       "  语句及自定符号输入状态，请输入每字的第一码。"},
      {"semicolon state with a prompt",
       [](HintTest& t) {
         fhbz = 2;
         t.set_bytes(lumo.pred_tail, t.gb("下午"));
       },
       "", "", "输入多个逗号及空格，或输入句号，即可输出提示。"},
      {"numbers and short texts",
       [](HintTest&) {
         fhbz = 2;
         gbkbz = 1;
       },
       "", "", "  数字及短文输入状态，可输入定义短文或大写数字。"},
      {"first prompt", [](HintTest& t) { t.set_bytes(lumo.pred_tail, t.gb("下午")); }, "乙", "",
       "提示语句全句输入：分号-句号"},
      {"second prompt",
       [](HintTest& t) {
         tsstr = 1;
         t.set_bytes(lumo.pred_tail, t.gb("下午"));
       },
       "乙", "", "提示语句部分输入：分号-多个逗号-空格"},
      {"first prompt, compact window",
       [](HintTest& t) {
         szsj1.window_style = 4;
         t.set_bytes(lumo.pred_tail, t.gb("下午"));
       },
       "乙", "", "提示输入:分号-句号"},
      {"second prompt, compact window",
       [](HintTest& t) {
         szsj1.window_style = 4;
         tsstr = 1;
         t.set_bytes(lumo.pred_tail, t.gb("下午"));
       },
       "乙", "", "输入:分号-多个逗号-空格"},
      {"tip 3", [](HintTest&) { tsstr = 3; }, "乙", "", "快捷增加词组操作：分号＋词长度的数字键"},
      {"tip 5", [](HintTest&) { tsstr = 5; }, "乙", "", "快捷删除词组操作：DEL(删除)键＋数字键"},
      {"tip 7", [](HintTest&) { tsstr = 7; }, "乙", "", "用鼠标右键点击，可进入帮助、设置及辅助功能"},
      {"tip 9 is empty", [](HintTest&) { tsstr = 9; }, "乙", "", ""},
      {"no tips in window style 2",
       [](HintTest&) {
         // Tip 3 would show in the default style, as an earlier row proves, so the empty result is
         // due to the style.
         tsstr = 3;
         szsj1.window_style = 2;
       },
       "乙", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the row from the fixture's state again, since the previous row may have changed the
    // window style, the mode or tsstr.
    SetUp();
    c.before(*this);
    // Cleared after the preparation, because that may commit a text itself and leave a hint that
    // would pass for this row's result.
    lumo.hint[0] = '\0';
    EXPECT_EQ(hint_after(c.committed, c.code), c.hint);
  }
}

TEST_F(HintTest, HintsOffLeaveThePreviousHint) {
  bounded_copy(lumo.hint, sizeof lumo.hint, "earlier");
  szsj1.show_hints = 0;
  // The same commit yields the short-code hint when hints are on, so the unchanged text shows that
  // the switch stops the update.
  EXPECT_EQ(hint_after("甲", "abcd"), "earlier");
}

TEST_F(HintTest, TipCounterCyclesThroughTwelveCommits) {
  tsstr = 2;
  std::vector<std::string> seen;
  // The tip is shown before the counter advances: starting from 2, seen[1] is tip 3 and seen[3] is
  // tip 5.
  for (int i = 0; i < 12; ++i) seen.push_back(hint_after("乙"));
  EXPECT_EQ(seen[1], "快捷增加词组操作：分号＋词长度的数字键");
  EXPECT_EQ(seen[3], "快捷删除词组操作：DEL(删除)键＋数字键");
  EXPECT_EQ(tsstr, 2) << "twelve commits bring the counter round";
}

TEST_F(HintTest, TypingSpeedOverLongRuns) {
  szsj1.window_style = 2;  // the speed hint every time
  // Start more than 18 hours into the monotonic clock: 16-bit second stamps
  // would have wrapped long before.
  TestClock clock;
  // 70000 seconds is past 65536, where a 16-bit count of seconds wraps.
  clock.ms = 70000LL * 1000;
  set_clock_for_tests(clock);
  EXPECT_EQ(hint_after("乙"), "") << "a new window: too short to tell";
  // 200 characters in two minutes: 100 a minute.
  for (int i = 0; i < 100; ++i) {
    clock.ms += 1200;
    set_clock_for_tests(clock);
    hint_after("中国");
  }
  // The first 乙 and 100 commits of two characters make 201. Over 100 x 1.2 = 120 seconds that is
  // 100.5 a minute, shown as 100.
  EXPECT_EQ(std::string(lumo.hint), " 已输入汉字201字，平均每分100字。");
  // A pause of more than three minutes begins a new window.
  clock.ms += 181 * 1000;
  set_clock_for_tests(clock);
  EXPECT_EQ(hint_after("乙"), "");
  EXPECT_EQ(inhzzs1, 0);
}

TEST_F(HintTest, StatisticsCountCommittedCharacters) {
  unsigned char record[kStatisticsSize] = {};
  unsigned char* saved = tj0;
  // The counter is redirected to a local buffer, so the old pointer must be put back before
  // returning. The checks are EXPECT rather than ASSERT, so a failure does not skip that.
  tj0 = record;
  // With the high bytes full, adding 3 gives 0xFFFFFF03, which still fits in the four bytes at
  // offset 8.
  const std::uint32_t start = 0xFFFFFF00u;
  std::memcpy(record + 8, &start, 4);
  addtjsj(3, 2, block());
  addtjsj(5, 1, block());  // another kind: nothing
  std::uint32_t count = 0;
  std::memcpy(&count, record + 8, 4);
  EXPECT_EQ(count, start + 3);
  EXPECT_EQ(record[12], 0) << "the counter's neighbours stay";
  tj0 = saved;
}

}  // namespace

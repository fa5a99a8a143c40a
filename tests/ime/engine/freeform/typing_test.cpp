// Free-form Wubi through the real key entry on the real generated data:
// one code letter per character gives characters, phrases and sentences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/block_files.h"
#include "common/data_checks.h"
#include "common/data_freeform.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/selection.h"
#include "ime/engine/system_keys.h"
#include "support/temp_home.h"
#include "support/window_double.h"
#include "support/candidate_texts.h"

namespace {

// Types keys through lumokey against the installed data and checks the three places where results
// appear: the committed text in outstrbuf0, the candidate list, and the keys still held in lumo.
// The fixture loads the data with free-form Wubi on, and its helpers turn strings into key events
// and GB results into UTF-8. State carries over from key to key within a test, so many checks
// depend on what was typed or committed earlier. Where a test inspects the data block itself, it
// takes a DataBlockLock for that moment and types outside its scope.
const char kRealInstallDir[] = TEST_BINARY_DIR "/../install-dir";
// X11 keysym values. Plain characters go to lumokey as their own codes, so both kinds share one
// 16-bit type.
constexpr std::uint16_t kF11 = 0xFFC8;
constexpr std::uint16_t kF12 = 0xFFC9;
constexpr std::uint16_t kEsc = 0xFF1B;

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

class FreeFormTyping : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    ::setenv("DIVOVAZEDU_INSTALL_DIR", kRealInstallDir, 1);
    getlmwbdir();
    reset_window_double();
    reset_shift_tap_clock();
    loadszsjFile();
    // Written after loadszsjFile and before lmloadwj, so the data is loaded with free-form Wubi
    // selected whatever the settings held.
    szsj1.pinyin_mode = 0;
    szsj1.free_form_wubi = 1;
    ASSERT_EQ(lmloadwj(), 1) << "real data in " << kRealInstallDir;
    setlumo1();
    krset();
    skna = 1;
    big5bz = 0;
    qvsrfstbz1 = 1;
    lmstrat1 = 0;
    syyjbz = 0;
  }
  void TearDown() override {
    // Undoes the fixed date that a test may have set, so it does not leak into the next one.
    reset_clock();
    TempHome::TearDown();
  }

  // Joins what each key commits, so a result of "" means that no key in the whole string committed
  // anything. The cast keeps bytes above 0x7F from being sign-extended into other key values.
  static std::string type(const std::string& keys) {
    std::string committed;
    for (char c : keys) committed += key(static_cast<unsigned char>(c));
    return committed;
  }
  static std::string key(std::uint16_t k) {
    lumokey(k);
    return outstrbuf0;
  }
  static std::vector<std::string> candidates() { return candidate_texts_utf8(); }
  static std::string first_candidate() {
    const auto all = candidates();
    return all.empty() ? std::string() : all.front();
  }
  static bool listed(const std::string& utf8) {
    const auto all = candidates();
    return std::find(all.begin(), all.end(), utf8) != all.end();
  }
  // The selection digit of a candidate on the shown page; 0 when absent.
  static char digit_of(const std::string& utf8) {
    const std::string page = gb_to_utf8(lumo.page_texts);
    std::size_t at = 0;
    // d counts the blank-separated texts: with "社会主义 国家" on the page, 国家 is the second and gives
    // '2'.
    for (char d = '1'; d <= '9'; ++d) {
      while (at < page.size() && page[at] == ' ') ++at;
      // The last text may have no blank behind it; find then returns npos, and min cuts it to the
      // page's end.
      const std::size_t end = std::min(page.find(' ', at), page.size());
      if (page.substr(at, end - at) == utf8) return d;
      at = end;
    }
    return 0;
  }
  // Copies the current settings and changes just the two mode fields, so profiles made from the
  // same settings differ in nothing but free-form on or off.
  static std::string profile(bool free_form) {
    SZSJ record = szsj1;
    record.pinyin_mode = 0;
    record.free_form_wubi = free_form ? 1 : 0;
    return std::string(reinterpret_cast<const char*>(record.bytes()), kProfileSize);
  }
};

// ---- Sentences and phrases ----------------------------------------------------------

struct SentenceCase {
  const char* keys;
  const char* sentence;
};

TEST_F(FreeFormTyping, CommonSentencesComposeFromOneLetterPerCharacter) {
  const SentenceCase cases[] = {
      {"pwyylp", "社会主义国家"},  // she hui zhu yi guo jia: p w y y l p
      {"inxc", "学习经验"},        // xue xi jing yan: i n x c
  };
  for (const SentenceCase& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(type(c.keys), "");
    EXPECT_EQ(syyjbz, 9) << "the searches found nothing: the sentence was composed";
    EXPECT_EQ(first_candidate(), c.sentence);
    // The blank commits the first candidate and empties the keys, so the next case starts from
    // nothing.
    EXPECT_EQ(type(" "), c.sentence);
    EXPECT_EQ(lumo.key_count, 0);
  }
}

TEST_F(FreeFormTyping, PartialCommitKeepsTheRestComposing) {
  type("pwyylp");
  const char digit = digit_of("社会主义");
  ASSERT_NE(digit, 0) << gb_to_utf8(lumo.page_texts);
  EXPECT_EQ(key(static_cast<unsigned char>(digit)), "社会主义");
  // Four characters use up four of the six keys, p w y y, and "lp" moves to the front of the
  // buffer.
  EXPECT_EQ(lumo.key_count, 2);
  EXPECT_STREQ(lumo.keys, "lp");
  EXPECT_GT(lumo.page_count, 0);
  EXPECT_TRUE(listed("国家")) << gb_to_utf8(lumo.page_texts);
  EXPECT_EQ(type(" "), "国家");
  EXPECT_EQ(lumo.key_count, 0);
  // The whole text was learned as committed: the recent list holds both.
  DataBlockLock block(kCallerKeyEntry);
  // Built with an explicit length because the list holds binary weights and NULs, at which a C
  // string would end early.
  const std::string list(wubi_recent_list(block.get()), kWubiRecentListSize);
  EXPECT_NE(list.find(gb("社会主义")), std::string::npos);
  EXPECT_NE(list.find(gb("国家")), std::string::npos);
}

TEST_F(FreeFormTyping, PartialCommitWithOneKeyLeftListsThatKeysCharacters) {
  type("inxc");
  ASSERT_EQ(syyjbz, 9);
  const char digit = digit_of("学习");
  ASSERT_NE(digit, 0) << gb_to_utf8(lumo.page_texts);
  EXPECT_EQ(key(static_cast<unsigned char>(digit)), "学习");
  // 学习 took i and n. Choosing the single character 经 next takes only x, which leaves the one-key
  // case this test is about.
  EXPECT_STREQ(lumo.keys, "xc");
  const char again = digit_of("经");
  ASSERT_NE(again, 0) << gb_to_utf8(lumo.page_texts);
  EXPECT_EQ(key(static_cast<unsigned char>(again)), "经");
  EXPECT_EQ(lumo.key_count, 1);
  EXPECT_STREQ(lumo.keys, "c");
  EXPECT_GT(lumo.page_count, 0) << "the last key stays composing with its characters";
  EXPECT_TRUE(listed("验")) << gb_to_utf8(lumo.page_texts);
}

// ---- Keys -------------------------------------------------------------------------------

TEST_F(FreeFormTyping, TheFortyFirstKeyIsTakenTheFortySecondIsNot) {
  const std::string keys = "pwyylpinxcpwyylpinxcpwyylpinxcpwyylpinxcp";  // 41
  ASSERT_EQ(keys.size(), 41u);
  type(keys);
  EXPECT_EQ(lumo.key_count, 41);
  type("w");
  EXPECT_EQ(lumo.key_count, 41);
  // The count alone would not show a refused key overwriting an earlier one, so the held keys are
  // compared too.
  EXPECT_EQ(std::string(lumo.keys, 41), keys);
}

TEST_F(FreeFormTyping, UniversalKeyAloneAndFourTimes) {
  EXPECT_EQ(type("z"), "");
  EXPECT_EQ(candidates(), std::vector<std::string>{"Z"}) << "nothing committed yet";
  key(kEsc);
  EXPECT_EQ(type("inxc "), "学习经验");
  // After a commit, z offers the last committed text instead of the plain "Z" it gave before.
  type("z");
  EXPECT_EQ(candidates(), std::vector<std::string>{"学习经验"});
  EXPECT_EQ(type(" "), "学习经验");

  // Cleared first, so the 1 checked below must come from typing zzzz.
  pyxgkey1 = 0;
  type("zzzz");
  const auto hard = candidates();
  ASSERT_FALSE(hard.empty());
  EXPECT_EQ(hard.front(), "凹") << "the shipped hard-to-code list, first first";
  EXPECT_EQ(pyxgkey1, 1);
  // A hard character chosen moves to the front of the list and is saved.
  const char digit = digit_of(hard[2]);
  ASSERT_NE(digit, 0);
  EXPECT_EQ(key(static_cast<unsigned char>(digit)), hard[2]);
  // Six bytes are three GB characters: the chosen third one now leads and the former first two
  // follow in their old order.
  EXPECT_EQ(gb_to_utf8(read(data_file("lumoynhz.txt")).substr(0, 6)), hard[2] + hard[0] + hard[1]);
}

TEST_F(FreeFormTyping, DigitsNumbersDatesAndStrokes) {
  TestClock clock;
  // A fixed date makes the text expected from nyr/ independent of the day the test runs.
  clock.date = LocalDate{2026, 12, 15};
  set_clock_for_tests(clock);

  type("25");
  EXPECT_EQ(szbz10, 1);
  EXPECT_TRUE(listed("二十五")) << gb_to_utf8(candidate_text());
  key(kEsc);

  type("nyr/");
  EXPECT_TRUE(listed("2026年12月15日")) << gb_to_utf8(candidate_text());
  key(kEsc);

  type("1234/");
  const auto strokes = candidates();
  // 木 is written with the strokes 1, 2, 3, 4 in that order.
  EXPECT_NE(std::find(strokes.begin(), strokes.end(), "木"), strokes.end());
  // Only common characters: the GB2312 rows from 0xB0A1.
  for (const std::string& c : strokes) {
    const std::string g = utf8_to_gb(c);
    ASSERT_EQ(g.size(), 2u) << c;
    // Compared as unsigned char, since a plain char may be signed and 0xB0 would then be negative.
    EXPECT_GE(static_cast<unsigned char>(g[0]), 0xB0) << c;
    EXPECT_GE(static_cast<unsigned char>(g[1]), 0xA1) << c;
  }
}

// ---- Modes and data -----------------------------------------------------------------------

TEST_F(FreeFormTyping, ProfilesSwitchFreeFormOnAndOffAndTypingWorksInBoth) {
  // F11 loads lmszsj05.zvd and F12 lmszsj06.zvd, so in the steps below F11 means free-form and F12
  // normal Wubi.
  write(data_file("lmszsj05.zvd"), profile(true));
  write(data_file("lmszsj06.zvd"), profile(false));
  struct Step {
    std::uint16_t profile;
    const char* tag;
    const char* keys;
    const char* committed;
  } steps[] = {
      {kF12, kTagWubi, "wqiy ", "你"},
      {kF11, kTagFreeForm, "inxc ", "学习经验"},
      {kF12, kTagWubi, "ipnu ", "学习"},
      {kF11, kTagFreeForm, "pwyylp ", "社会主义国家"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    EXPECT_EQ(key(s.profile), "");
    {
      // The inner scope releases the lock before the step's keys are typed.
      DataBlockLock block(kCallerKeyEntry);
      EXPECT_TRUE(dict_tags_are(block.get(), s.tag));
    }
    EXPECT_EQ(type(s.keys), s.committed);
    EXPECT_EQ(fywbbz.load(), s.profile == kF11 ? 1 : 0);
    EXPECT_EQ(lumo.key_count, 0);
  }
  // The free-form table never entered the GB2312 order list: the list that
  // normal Wubi saves is still the shipped one.
  key(kF12);
  DataBlockLock block(kCallerKeyEntry);
  // An unchanged byte sum shows that the list in memory is as shipped; the file comparison below
  // shows the same for what is saved.
  EXPECT_EQ(byte_sum(block.get() + lmmem0.gbchars_off, kGbListLen), kGbListSum);
  lmstrat3 = 1;
  EXPECT_EQ(wlmyjwj(block.get()), 1);
  EXPECT_EQ(read(data_file("lumodhz.zvd")), read(std::string(kRealInstallDir) + "/lumodhz.zvd"));
  // The Wubi recent list holds the phrases of both Wubi modes and was saved.
  const std::string saved = read(data_file(kWubiRecentFile));
  EXPECT_NE(saved.find(gb("学习")), std::string::npos);
  EXPECT_NE(saved.find(gb("学习经验")), std::string::npos);
}

TEST_F(FreeFormTyping, NormalWubiOffersARecentPhraseByItsFirstLetters) {
  // SetUp loaded the free-form table, so changing the setting is not enough: readbmpczwj swaps the
  // table in the block, and the tag check confirms it before typing.
  szsj1.free_form_wubi = 0;
  szsj1.one_code_per_character = 1;
  std::string pinyin_list;
  {
    DataBlockLock block(kCallerKeyEntry);
    readbmpczwj(block.get());
    ASSERT_TRUE(dict_tags_are(block.get(), kTagWubi));
    // A copy of the Pinyin recent list, 8192 bytes at offset 65568 of the memo region, taken
    // before the first commit.
    pinyin_list.assign(block.get() + lmmem0.memo_off + 65568, 8192);
  }
  // The full code ipnu commits 学习 and so records it; only then can its first letters, i and n,
  // find it as a recent phrase.
  EXPECT_EQ(type("ipnu "), "学习");
  type("in");
  EXPECT_EQ(first_candidate(), "学习") << "a recent phrase typed with its first letters ranks first";
  EXPECT_EQ(type(" "), "学习");
  DataBlockLock block(kCallerKeyEntry);
  EXPECT_EQ(std::string(block.get() + lmmem0.memo_off + 65568, 8192), pinyin_list)
      << "the Pinyin recent list is not written by Wubi commits";
}

TEST_F(FreeFormTyping, PositionRecordsBeyondTheTwentyEighthAreNeverWritten) {
  // 28 records of 1156 bytes end at 32368.
  constexpr std::size_t kRecordsEnd = 28 * 1156;
  std::string before;
  {
    DataBlockLock block(kCallerKeyEntry);
    char* behind = block.get() + lmmem0.posrec_off + kRecordsEnd + 2;
    // A nonzero fill shows stray clearing as well as stray data. With 36 keys typed, a record
    // written for the 29th or a later position would disturb it.
    std::memset(behind, 0x5A, lmmem0.posrec_len - kRecordsEnd - 2);
    before.assign(behind, lmmem0.posrec_len - kRecordsEnd - 2);
  }
  type("pwyylpinxcpwyylpinxcpwyylpinxcpwyylp");  // 36 keys
  EXPECT_EQ(lumo.key_count, 36);
  DataBlockLock block(kCallerKeyEntry);
  const char* behind = block.get() + lmmem0.posrec_off + kRecordsEnd + 2;
  EXPECT_EQ(std::string(behind, before.size()), before);
}

}  // namespace

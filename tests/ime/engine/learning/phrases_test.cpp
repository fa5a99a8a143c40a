// User phrases and automatic phrase making: runs of single characters, the
// automatic-phrase list, adding a phrase to the Wubi dictionary with its
// duplicate, collision and room tests, the user phrase list files and the
// recent-phrase list of the Pinyin mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime/engine/learning/auto_phrases.h"
#include "ime/engine/learning/recent_phrases.h"
#include "ime/engine/wubi/wubi_index.h"
#include "ime/engine/learning/learning_fixture.h"
#include "support/temp_home.h"

namespace {

// A temporary HOME for the files the phrase steps write.
struct Home : TempHome {
  using TempHome::SetUp;
  using TempHome::TearDown;
  using TempHome::data_file;
  using TempHome::exists;
  using TempHome::read;
  using TempHome::write;
  // gtest leaves TestBody pure virtual; the empty body makes this a concrete type that a fixture
  // can hold as a plain member.
  void TestBody() override {}
};

class PhrasesTest : public LearningFixture {
 protected:
  // The base step runs first, so the values set here are the last word. An auto_phrase of 0 means
  // switched on: the test for the switched-off case sets it to 1.
  void SetUp() override {
    LearningFixture::SetUp();
    home_.SetUp();
    szsj1.show_hints = 1;
    szsj1.auto_phrase = 0;
    aazcbz1 = 0;
    set_dictionary({"中国", "人民"});
    lmmem0.gbchars_len = 0;
  }
  // Undoes SetUp in reverse order: the home directory first, then the base fixture.
  void TearDown() override {
    home_.TearDown();
    LearningFixture::TearDown();
  }

  // One Wubi commit as the dispatcher processes it: hint step, then the
  // automatic phrase making.
  void commit_wubi(const char* utf8) {
    bounded_copy(lumo.out_text, sizeof lumo.out_text, gb(utf8));
    lumo.key_count = 0;
    // Cleared before every commit, so a value read afterwards comes from the latest commit alone.
    aazcbz = 0;
    lmtsxx(block(), &lmmem0);
    autozc(block());
  }
  // Each character is a commit of its own, which is what builds a run; the closing mark then ends
  // the run without being recorded in it. A phrase needs two such calls before it is offered.
  void type_one_by_one(const std::vector<const char*>& characters, const char* end = "，") {
    for (const char* c : characters) commit_wubi(c);
    commit_wubi(end);
  }

  // 8192 is also the list size handed to autozc1 in the tests; strnlen keeps the read within it
  // even when no NUL is found.
  std::string auto_list() { return gb_to_utf8(std::string(auto_candidates(), strnlen(auto_candidates(), 8192))); }
  // Reading stops at the first NUL, so only the newest recorded run is seen and not the older ones
  // behind it.
  std::string history_front() { return gb_to_utf8(std::string(memo() + kRunHistoryAt)); }
  // The end comes from dict_len and not from a NUL, so the comparisons check the stored length
  // together with the text.
  std::string dictionary() {
    return gb_to_utf8(std::string(block() + lmmem0.dict_off, lmmem0.dict_len));
  }
  std::string file(const char* name) { return gb_to_utf8(Home::read(home_.data_file(name))); }

  Home home_;
};

TEST_F(PhrasesTest, RunTypedTwiceBecomesAnAutomaticPhrase) {
  type_one_by_one({"甲", "乙", "丙", "丁"});
  EXPECT_EQ(history_front(), "甲乙丙丁");
  EXPECT_EQ(auto_list(), "") << "once is not enough";
  // The second run ends with a different mark and still counts as a repetition, since the mark is
  // no part of the run.
  type_one_by_one({"甲", "乙", "丙", "丁"}, "。");
  EXPECT_EQ(auto_list(), "甲乙丙丁; ");
  type_one_by_one({"子", "丑"});
  type_one_by_one({"子", "丑"});
  EXPECT_EQ(auto_list(), "子丑; 甲乙丙丁; ");
  type_one_by_one({"甲", "乙", "丙", "丁"});
  EXPECT_EQ(auto_list(), "甲乙丙丁; 子丑; ") << "a known entry moves to the front";
}

TEST_F(PhrasesTest, RunsEndedByDeOrShiOrTooLongAreNotOffered) {
  // 的 has already closed the run when the default mark arrives, and that mark leaves the front of
  // the history at 甲乙.
  for (int i = 0; i < 2; ++i) type_one_by_one({"甲", "乙", "的"});
  EXPECT_EQ(history_front(), "甲乙") << "的 ends the run and is no part of it";
  EXPECT_EQ(auto_list(), "甲乙; ");
  // The long run still enters the history; only the offer is held back, which is why the two
  // expectations that follow differ.
  for (int i = 0; i < 2; ++i) type_one_by_one({"子", "丑", "寅", "卯", "辰", "巳", "午"});
  EXPECT_EQ(history_front(), "子丑寅卯辰巳午");
  EXPECT_EQ(auto_list(), "甲乙; ") << "seven characters never make an automatic phrase";
}

TEST_F(PhrasesTest, CharactersFormingADictionaryPhraseLeaveTheRun) {
  set_dictionary({"丙丁"});
  note_wubi_data_changed();
  // No closing mark is typed here. When 丁 arrives it forms 丙丁 with the character before it, so 丙
  // is taken back out of the run and 甲乙 is recorded at once.
  for (const char* c : {"甲", "乙", "丙", "丁"}) commit_wubi(c);
  EXPECT_STREQ(lumo.hint, "  系统中有“丙丁”一词，输入词组将提高速度。");
  EXPECT_EQ(aazcbz, 2);
  EXPECT_EQ(history_front(), "甲乙") << "the run ends with the phrase, without its first character";
}

TEST_F(PhrasesTest, NoRunsWhenAutomaticPhrasesAreOff) {
  szsj1.auto_phrase = 1;
  for (int i = 0; i < 2; ++i) type_one_by_one({"甲", "乙"});
  EXPECT_EQ(history_front(), "");
  EXPECT_EQ(auto_list(), "");
}

TEST_F(PhrasesTest, RunBufferNeverOverflows) {
  const char* characters[] = {"甲", "乙", "丙", "丁"};
  // 300 characters of two bytes make 600 bytes without any closing mark, so the run has to be
  // recorded because it is full: 255 characters, or 510 bytes, reach the history.
  for (int i = 0; i < 300; ++i) commit_wubi(characters[i % 4]);
  // The bound is one more than the size, so a buffer without a NUL yields a failing length instead
  // of a read that runs on.
  EXPECT_LT(strnlen(memo() + kRunBufferAt, kRunBufferSize + 1), kRunBufferSize);
  const char* history = memo() + kRunHistoryAt;
  EXPECT_EQ(std::string(history).size(), 510u) << "the full run was recorded";
  EXPECT_EQ(history[511], '\0') << "and ended by two NUL bytes, as written before the buffer's end";
}

TEST_F(PhrasesTest, ChosenAutomaticPhraseBecomesAUserPhrase) {
  for (int i = 0; i < 2; ++i) type_one_by_one({"甲", "乙", "丙", "丁"});
  // The chosen phrase starts out in the list of deleted phrases next to another one, to show that
  // choosing it removes just its own entry there.
  Home::write(home_.data_file("delck.txt"), gb("甲乙丙丁; 子丑; "));
  const std::uint64_t generation = wubi_data_generation();
  // Set to 1 in each test here that adds a phrase with a last argument of 0.
  aazcbz1 = 1;
  bounded_copy(lumo.out_text, sizeof lumo.out_text, gb("甲乙丙丁"));
  // The return value is 1 because the text is an entry of the automatic list. The call takes it
  // off that list, so the same call at the end of the test returns 0.
  EXPECT_EQ(autozc1(block(), &lmmem0, auto_candidates(), lumo.out_text, 8192, 0), 1);
  EXPECT_EQ(auto_list(), "");
  EXPECT_EQ(dictionary(), "甲乙丙丁; 中国; 人民; ");
  EXPECT_GT(wubi_data_generation(), generation) << "the dictionary's code index is rebuilt";
  EXPECT_EQ(file("suserck.txt"), "甲乙丙丁; ");
  EXPECT_EQ(file("delck.txt"), "子丑; ");
  EXPECT_EQ(file("lumocyzk.bak"), "甲乙丙丁; 中国; 人民; ");
  EXPECT_EQ(autozc1(block(), &lmmem0, auto_candidates(), lumo.out_text, 8192, 0), 0) << "no longer listed";
}

TEST_F(PhrasesTest, AskingFirstAddsNothingUntilConfirmed) {
  szsj1.auto_phrase_prompt = 1;
  aazcbz1 = 1;
  // A last argument of 0 is an unconfirmed add: with the prompt setting on, neither the dictionary
  // nor the user phrase list changes. The same call with 1 goes through.
  addcz1(block(), &lmmem0, gb("甲乙丙丁").c_str(), 0);
  EXPECT_EQ(dictionary(), "中国; 人民; ");
  EXPECT_FALSE(Home::exists(home_.data_file("suserck.txt")));
  addcz1(block(), &lmmem0, gb("甲乙丙丁").c_str(), 1);  // the confirmation
  EXPECT_EQ(dictionary(), "甲乙丙丁; 中国; 人民; ");
}

TEST_F(PhrasesTest, AddingTwiceChangesNothingTheSecondTime) {
  addcz1(block(), &lmmem0, gb("甲乙").c_str(), 1);
  addcz1(block(), &lmmem0, gb("甲乙").c_str(), 1);
  // 人民 was in the dictionary from the start, so it is neither moved to the front nor listed as a
  // user phrase.
  addcz1(block(), &lmmem0, gb("人民").c_str(), 1);
  EXPECT_EQ(dictionary(), "甲乙; 中国; 人民; ");
  EXPECT_EQ(file("suserck.txt"), "甲乙; ");
}

TEST_F(PhrasesTest, LongPhraseIsCutOnACharacter) {
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "甲";
  // Forty characters are 80 bytes in GB. The cut leaves 76 bytes, and the separator brings huhz to
  // 78. The dictionary is compared as UTF-8, where the same 38 characters take 114 bytes and the
  // separator two more.
  addcz1(block(), &lmmem0, gb(forty.c_str()).c_str(), 1);
  EXPECT_EQ(std::string(huhz).size(), 76u + 2) << "38 characters, then ';' and a blank";
  EXPECT_EQ(dictionary().substr(0, 38 * 3 + 2), forty.substr(0, 38 * 3) + "; ");
}

TEST_F(PhrasesTest, DictionaryNeverGrowsPastItsArea) {
  // The entry would take four bytes of text and two of separator, exactly the six left. The add is
  // still refused, so the bare size of the entry is not enough room.
  lmmem0.work_off = lmmem0.dict_off + lmmem0.dict_len + 6;  // room for one more character pair only
  const std::string before = dictionary();
  addcz1(block(), &lmmem0, gb("甲乙").c_str(), 1);
  EXPECT_EQ(dictionary(), before);
  addcz1(block(), &lmmem0, gb("甲").c_str(), 1);
  EXPECT_EQ(dictionary(), before) << "a single character is no phrase";
}

TEST_F(PhrasesTest, AutomaticPhraseTakingAnotherPhrasesCodeIsRefused) {
  // A four-character Wubi phrase is coded by the first letter of each character. 甲乙丙丁 and 子丑寅卯
  // therefore both get "aeim", although no two characters share a full code.
  set_code("甲", "abcd", 0xE0);
  set_code("乙", "efgh", 0xE0);
  set_code("丙", "ijkl", 0xE0);
  set_code("丁", "mnop", 0xE0);
  set_code("子", "abxy", 0xE0);
  set_code("丑", "efxy", 0xE0);
  set_code("寅", "ijxy", 0xE0);
  set_code("卯", "mnxy", 0xE0);
  set_dictionary({"子丑寅卯"});
  note_wubi_data_changed();
  aazcbz1 = 1;
  addcz1(block(), &lmmem0, gb("甲乙丙丁").c_str(), 0);
  EXPECT_EQ(dictionary(), "子丑寅卯; ");
  // The collision test applies only while this is off; the same unconfirmed call now adds the
  // phrase in front of the one with the same code.
  szsj1.allow_auto_duplicates = 1;
  addcz1(block(), &lmmem0, gb("甲乙丙丁").c_str(), 0);
  EXPECT_EQ(dictionary(), "甲乙丙丁; 子丑寅卯; ");
}

TEST_F(PhrasesTest, ListFilesAreRewrittenWhole) {
  // More than 61440 bytes of other phrases, and the phrase three times.
  std::string content = gb("甲乙; ");
  // Each entry is six bytes, so these are 96000 bytes. The phrase stands before them and twice
  // after them, so a rewrite that handled only the first part of the file would leave copies
  // behind.
  for (int i = 0; i < 16000; ++i) content += gb("子丑; ");
  content += gb("甲乙; 丙丁; 甲乙; ");
  Home::write(home_.data_file("delck.txt"), content);
  const std::string phrase = gb("甲乙; ");
  // With a last argument of 0 every copy of the phrase is removed; with 1 the file ends up holding
  // it once. A file that does not exist counts as success in both cases.
  EXPECT_TRUE(delfilecz(2, "delck.txt", phrase.c_str(), 0));
  std::string expected;
  for (int i = 0; i < 16000; ++i) expected += gb("子丑; ");
  expected += gb("丙丁; ");
  EXPECT_EQ(Home::read(home_.data_file("delck.txt")), expected);

  EXPECT_TRUE(delfilecz(2, "suserck.txt", phrase.c_str(), 0));
  EXPECT_FALSE(Home::exists(home_.data_file("suserck.txt"))) << "nothing to add: no file made";
  EXPECT_TRUE(delfilecz(2, "suserck.txt", phrase.c_str(), 1));
  EXPECT_TRUE(delfilecz(2, "suserck.txt", phrase.c_str(), 1));
  EXPECT_EQ(file("suserck.txt"), "甲乙; ") << "appended once";
}

TEST(RecentPhrases, FrontMovesRemovalAndCut) {
  // The 16 extra zero bytes lie past the size the list may use, so a write beyond it changes a
  // byte that the test can read.
  std::vector<char> list(kRecentPhraseListSize + 16, 0);
  auto text = [&] { return gb_to_utf8(std::string(list.data(), strnlen(list.data(), kRecentPhraseListSize))); };
  auto gb = [](const char* u) { return utf8_to_gb(u); };
  addpycz23(gb("中国").c_str(), list.data(), 0);
  addpycz23(gb("人民").c_str(), list.data(), 0);
  EXPECT_EQ(text(), "人民; 中国; ");
  addpycz23(gb("中国").c_str(), list.data(), 0);
  EXPECT_EQ(text(), "中国; 人民; ");
  addpycz23(gb("中，").c_str(), list.data(), 0);
  addpycz23("ab", list.data(), 0);
  EXPECT_EQ(text(), "中国; 人民; ") << "punctuation and ASCII are not taken";
  // A last argument of 1 removes the phrase instead of moving it to the front.
  addpycz23(gb("中国").c_str(), list.data(), 1);
  EXPECT_EQ(text(), "人民; ");
  for (int i = 0; i < 2000; ++i) {
    // The lead byte runs from 0xB0 to 0xF5 and the trail byte rises after every 70 entries, so all
    // 2000 phrases differ. For i = 71 the bytes are 0xB1 0xA2. Each entry is six bytes and a
    // separator of two, 16000 bytes in all.
    const std::string p = gb("甲乙") + static_cast<char>(0xB0 + i % 70) + static_cast<char>(0xA1 + i / 70);
    addpycz23(p.c_str(), list.data(), 0);
  }
  EXPECT_EQ(list[kRecentPhraseListSize], 0) << "nothing written past the list";
  const std::string kept(list.data(), strnlen(list.data(), kRecentPhraseListSize));
  EXPECT_EQ(kept.substr(kept.size() - 2), "; ") << "the cut leaves whole entries";
}

}  // namespace

namespace {

class UserCodeNumbers : public LearningFixture {};

TEST_F(UserCodeNumbers, TenDigitNumberNeverWraps) {
  // The typed number takes the place of both % signs: "7" gives 第7号.
  set_user_codes({"% 第%号"});
  struct Case {
    const char* keys;
    std::size_t variants;  // items: the text, its full-width form, its numeral form
  } cases[] = {
      {"7", 3},
      {"4294967297", 2},  // 2^32 + 1: as a 32-bit number it would read 1
      {"9999999999", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Empties the candidate buffer, so the items of the previous case are not counted again.
    hzcbuf[0] = '\0';
    type(c.keys);
    EXPECT_EQ(zdymjs(block() + lmmem0.zdym_off, static_cast<int>(lmmem0.zdym_len)), static_cast<int>(c.variants));
    EXPECT_EQ(items().front(), std::string("|第") + c.keys + "号");
  }
}

}  // namespace

namespace {

// Article usage lives with the sentence memory, but saving the index needs
// a home of the test's own.
class ArticleUsage : public PhrasesTest {
 protected:
  // Builds one index record whose CD field, eight bytes from offset 10, holds the record's own
  // size in decimal, padded with blanks. Replacing eight bytes by eight keeps that size true.
  // Record "a" has 24 bytes of header and 10 of body, so the field reads "34" and six blanks.
  static std::string record(const char* name, const char* body_utf8) {
    std::string r = "ST=0   CD=00000000 FN=" + std::string(name) + " " + utf8_to_gb(body_utf8);
    const std::string length = std::to_string(r.size());
    r.replace(10, length.size(), length);
    r.replace(10 + length.size(), 8 - length.size(), std::string(8 - length.size(), ' '));
    return r;
  }
  char* index() { return block() + lmmem0.autocz_off + 0x10000; }
};

TEST_F(ArticleUsage, FinishedSentenceCountsAndReordersTheArticles) {
  const std::string first = record("a", "甲乙 丙丁 ");
  const std::string second = record("b", "今天下午 开会 ");
  set_bytes(index(), first + second);
  // The sentence contains 今天下午 and 开会, both phrases of the second article and none of the first.
  // Its ST count goes from 0 to 2 and puts it ahead of the record still at 0.
  commit("我们今天下午开会。");
  EXPECT_EQ(std::string(index(), second.size()).substr(0, 6), "ST=2  ") << "two phrases used, moved first";
  EXPECT_EQ(std::string(index() + second.size(), first.size()), first);
  // The saved size is the sum of both records, 34 + 38 = 72 bytes: reordering neither drops nor
  // adds a byte.
  EXPECT_EQ(Home::read(home_.data_file("cfilesy1.zvd")).size(), first.size() + second.size())
      << "the new order is saved";
}

}  // namespace

// Candidate order: the passes' order and its reordering (longer phrases up,
// the sentence memory's choice first, paired marks), and order learning: a
// committed phrase gains weight in the Pinyin dictionary, keeps its section
// in weight order, and the weights survive a save and a restart.
#include <algorithm>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "common/datablock.h"
#include "ime/engine/order_learning.h"
#include "ime/engine/punctuation.h"
#include "ime/engine/selection_memory.h"
#include "ime/engine/pinyin/candidate_order.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/search_passes.h"
#include "ime/engine/pinyin/syllable_codes.h"
#include "ime/engine/pinyin/pinyin_driver_fixture.h"

namespace {

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

// The weight bytes (low, high) behind a phrase of the Pinyin dictionary.
struct Weight {
  int low = -1;
  int high = -1;
};
Weight weight_of(const char* utf8) {
  DataBlockLock lock(kCallerKeyEntry);
  const std::string text = gb(utf8);
  const std::string_view all(lock.get() + lmmem0.dict_off, lmmem0.pydict_len);
  for (std::size_t at = all.find(text); at != std::string_view::npos; at = all.find(text, at + 1)) {
    const auto before = static_cast<unsigned char>(all[at - 1]);
    const auto low = static_cast<unsigned char>(all[at + text.size()]);
    const auto high = static_cast<unsigned char>(all[at + text.size() + 1]);
    if (before <= 0x3F && low <= 0x3F && high <= 0x3F) return Weight{low, high};
  }
  return {};
}

// Writes a section of entries: GB text, low, high.
std::string section_of(const std::vector<std::pair<const char*, std::pair<int, int>>>& entries) {
  std::string s;
  for (const auto& e : entries) {
    s += gb(e.first);
    s += static_cast<char>(e.second.first);
    s += static_cast<char>(e.second.second);
  }
  return s;
}

TEST(OrderLearningSection, AnEntryMovesAheadOfTheFirstLowerWeightAndEqualsKeepTheOlderFirst) {
  std::string s = section_of({{"甲乙", {0, 9}}, {"丙丁", {0, 5}}, {"戊己", {0, 5}}, {"庚辛", {0, 6}}});
  const std::size_t at = 3 * 6;  // 庚辛: the fourth entry of six bytes
  czpxmp(s.data(), s.size(), at, 4, static_cast<std::uint16_t>(0 | (6 << 8)));
  EXPECT_EQ(s, section_of({{"甲乙", {0, 9}}, {"庚辛", {0, 6}}, {"丙丁", {0, 5}}, {"戊己", {0, 5}}}));
  const std::string before = s;
  czpxmp(s.data(), s.size(), 3 * 6, 4, static_cast<std::uint16_t>(0 | (5 << 8)));
  EXPECT_EQ(s, before) << "an equal weight does not pass the older entry";
}

TEST(OrderLearningSection, AgeingTakesOneOffTheHighByteAndFiveNearTheTop) {
  std::string s = section_of({{"甲乙", {7, 63}}, {"丙丁", {7, 59}}, {"戊己", {7, 58}}, {"庚辛", {7, 0}}});
  czpxmp0(s.data(), s.size());
  EXPECT_EQ(s, section_of({{"甲乙", {7, 58}}, {"丙丁", {7, 54}}, {"戊己", {7, 57}}, {"庚辛", {7, 0}}}));
}

TEST(OrderLearningLists, ACharacterMovesToTheFrontOfItsList) {
  std::uint16_t list[] = {0xB0A1, 0xB0A2, 0xB0A3, 0xB0A4};
  dhzcxtz(0xB0A3, list, 4);
  EXPECT_EQ(list[0], 0xB0A3);
  EXPECT_EQ(list[1], 0xB0A1);
  EXPECT_EQ(list[3], 0xB0A4);
  dhzcxtz(0x0041, list, 4);  // not a GB character: nothing
  dhzcxtz(0xC0C0, list, 4);  // absent: nothing
  EXPECT_EQ(list[0], 0xB0A3);
}

class PinyinOrder : public PinyinTyping {};

TEST_F(PinyinOrder, CommittingAPhraseRaisesItsWeightAndMovesItInItsSection) {
  const Weight before = weight_of("食盐");
  ASSERT_GE(before.low, 0) << "食盐 is in the dictionary";
  type("shiyan");
  const int shiyan = position(candidates(), "食盐");
  ASSERT_GE(shiyan, 0);
  ASSERT_LT(shiyan, 9);
  EXPECT_EQ(type(std::string(1, static_cast<char>('1' + shiyan))), "食盐");
  const Weight after = weight_of("食盐");
  if (before.high == 0) {
    EXPECT_EQ(after.low, before.low + 8 > 63 ? 0 : before.low + 8);
  } else {
    EXPECT_EQ(after.low * 1 + after.high * 64, before.low + 1 + before.high * 64);
  }
}

TEST_F(PinyinOrder, ASaturatedLowByteCarriesIntoTheHighByte) {
  {
  DataBlockLock lock(kCallerKeyEntry);
  char* dictionary = lock.get() + lmmem0.dict_off;
  const std::string text = gb("食盐");
  std::string_view all(dictionary, lmmem0.pydict_len);
  std::size_t at = all.find(text);
  while (at != std::string_view::npos && static_cast<unsigned char>(all[at - 1]) > 0x3F) at = all.find(text, at + 1);
  ASSERT_NE(at, std::string_view::npos);
  dictionary[at + 4] = 63;
  dictionary[at + 5] = 0;
  lumo.key_count = 0;
  inbuf1[0] = 'u';  // sh, as the search leaves the first syllable
  inbuf1[1] = 'v';
  inbuf1[2] = '\0';
  EXPECT_EQ(lmcxtz4(text.c_str(), dictionary, getczpysm(inbuf1)), 2);
  }
  const Weight w = weight_of("食盐");
  EXPECT_EQ(w.low, 0);
  EXPECT_EQ(w.high, 1);
}

TEST_F(PinyinOrder, LearnedWeightsSurviveASaveAndARestart) {
  type("shiyan");
  const int shiyan = position(candidates(), "食盐");
  ASSERT_GE(shiyan, 0);
  ASSERT_LT(shiyan, 9);
  type(std::string(1, static_cast<char>('1' + shiyan)));
  const Weight learned = weight_of("食盐");
  {
    DataBlockLock lock(kCallerKeyEntry);
    lmstrat3 = 1;
    ASSERT_EQ(wlmyjwj(lock.get()), 1);
  }
  // A restart: everything is loaded again from the files.
  ASSERT_EQ(lmloadwj(), 1);
  const Weight reloaded = weight_of("食盐");
  EXPECT_EQ(reloaded.low, learned.low);
  EXPECT_EQ(reloaded.high, learned.high);
}

// The sentence memory, written as the user's earlier output.
void remember(const char* utf8) {
  DataBlockLock lock(kCallerKeyEntry);
  char* memory = lock.get() + lmmem0.sentmem_off;
  const std::string remembered = gb(utf8) + " ";
  // The reordering reads past the first NUL: nothing of an earlier text
  // may stay behind it.
  std::memset(memory, 0, std::min<std::size_t>(lmmem0.sentmem_len, kOrderMemorySpan));
  std::memcpy(memory, remembered.c_str(), remembered.size() + 1);
}

TEST_F(PinyinOrder, TheSentenceMemorysEarliestPhraseComesFirstThenTheMostFrequent) {
  type("shiyan");
  const std::vector<std::string> plain = candidates();
  ASSERT_GE(plain.size(), 5u);
  ASSERT_EQ(plain[0], "实验");
  // 誓言 written twice, 试验 three times.
  remember("他发了誓言，又发了誓言，试验一次，试验两次，试验三次。");
  start_typing();
  type("shiyan");
  const std::vector<std::string> ordered = candidates();
  ASSERT_GE(ordered.size(), 3u);
  EXPECT_EQ(ordered[0], "誓言") << "found earliest in the sentence memory";
  EXPECT_EQ(ordered[1], "试验") << "found most often";
}

// The composed sentence goes first, also where it differs from the
// dictionary's first phrase over all the keys; of the phrases the memory
// holds, only one of as many characters written more than once goes ahead
// of it.
TEST_F(PinyinOrder, TheComposedSentenceLeadsWhatTheMemoryHoldsOnce) {
  struct Case {
    const char* memory;
    const char* keys;
    const char* first;
    const char* behind;  // listed, but not first
  };
  const Case cases[] = {
      // Once, each: the sentence stays 实验.
      {"他发了誓言，试验一次。", "shiyan", "实验", "誓言"},
      {"", "shuiguo", "水果", "说过"},
      {"", "buquan", "补全", "不全"},
      // 试验 written often becomes the sentence itself; 誓言, met first but
      // once, does not pass it.
      {"他发了誓言，试验一次，试验两次，试验三次。", "shiyan", "试验", "誓言"},
      // A reading of other syllables from the memory (i read as ch) does not
      // pass it, nor a run across two words.
      {"在文本插入一行。", "biru", "比如", "本插入"},
      {"请询问鉴定机构。", "wenjian", "文件", "问鉴"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    remember(c.memory);
    start_typing();
    type(c.keys);
    const std::vector<std::string> list = candidates();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], c.first);
    EXPECT_GT(position(list, c.behind), 0);
  }
}

// Chooses text among the candidates of the keys typed; what it committed.
std::string choose(const char* utf8) {
  const int at = position_in(candidate_texts_utf8(), utf8);
  if (at < 0 || at > 8) return "not on the first page: " + std::string(utf8);
  lumokey(static_cast<std::uint16_t>('1' + at));
  return outstrbuf0;
}

// A phrase the user chose for exactly these keys goes ahead of the composed
// sentence the next time, whether it was chosen alone or inside a sentence,
// and the sentence leads again once the user takes it again.
TEST_F(PinyinOrder, WhatTheUserChoseForTheKeysGoesAheadOfTheComposedSentence) {
  type("shuiguo");
  ASSERT_EQ(first(), "水果") << "the composed sentence";
  EXPECT_EQ(choose("说过"), "说过");
  type("shuiguo");
  EXPECT_EQ(first(), "说过") << "chosen once, alone";
  EXPECT_EQ(choose("说过"), "说过");
  EXPECT_EQ(type("zhejianshi{Space}."), "这件事。");
  type("shuiguo");
  EXPECT_EQ(first(), "说过") << "chosen inside 说过这件事。";
  EXPECT_EQ(choose("水果"), "水果");
  type("shuiguo");
  EXPECT_EQ(first(), "水果") << "the sentence taken again";
}

TEST_F(PinyinOrder, AChoiceWhileLearningIsPausedIsNotRemembered) {
  szsj1.learning_off = 1;
  type("shuiguo");
  EXPECT_EQ(choose("说过"), "说过");
  type("shuiguo");
  EXPECT_EQ(first(), "水果");
  szsj1.learning_off = 0;
}

TEST_F(PinyinOrder, LongerPhrasesMoveUpBehindTheFirstTwo) {
  DataBlockLock lock(kCallerKeyEntry);
  PYINBUF* records = parse_records(lock.get());
  ASSERT_NE(records, nullptr);
  clear_candidates();
  const char* items[] = {"甲", "乙", "一二", "一二三四", "一二三", "四五六七", "五六", "七八九十"};
  for (const char* item : items) add_candidate(gb(item), {}, kCandidateBufferSize);
  sppys = 1;
  records[0].syllable_count = 2;  // the shortest parse: two syllables
  pycz23bz = 0;
  pydzczout = 7;  // the last item is not a dictionary candidate
  czoutpx(records);
  const std::vector<std::string> expected = {"甲", "乙", "一二三四", "四五六七", "一二三", "一二", "五六", "七八九十"};
  EXPECT_EQ(candidates(), expected);
}

TEST_F(PinyinOrder, TheClosingMarkComesFirstAfterItsOpeningMark) {
  symbsmh = 1;  // 《 was output last
  type("smh");
  const std::vector<std::string> list = candidates();
  const int open = position(list, "《");
  const int close = position(list, "》");
  ASSERT_GE(open, 0);
  ASSERT_GE(close, 0);
  EXPECT_LT(close, open);
  symbsmh = 0;
  start_typing();
  type("smh");
  EXPECT_LT(position(candidates(), "《"), position(candidates(), "》"));
}

// A remembered choice goes ahead of the dictionary's order, never ahead of
// a closing mark due after its opening mark: chosen from the list once, the
// opening mark must not lead while it is open, nor its closing mark fall
// behind it, and the choice still counts once the pair is closed.
TEST_F(PinyinOrder, AChosenOpeningMarkStaysBehindItsClosingMarkWhileItIsOpen) {
  const struct {
    const char* keys;
    const char* open;
    const char* close;
  } kPairs[] = {
      {"smh", "《", "》"}, {"syh", "“", "”"}, {"dyh", "‘", "’"}, {"fkh", "［", "］"},
  };
  for (const auto& p : kPairs) {
    SCOPED_TRACE(p.keys);
    lmfhfx(gb("》”’］").c_str());  // no mark open
    clear_chosen_phrases();
    start_typing();
    type(p.keys);
    ASSERT_GT(position(candidates(), p.open), 0) << "not first for a fresh user";
    ASSERT_EQ(choose(p.open), p.open);
    type(p.keys);
    const std::vector<std::string> open_now = candidates();
    EXPECT_GE(position(open_now, p.open), 0);
    EXPECT_LT(position(open_now, p.close), position(open_now, p.open));
    EXPECT_LE(position(open_now, p.close), 1) << "the choice still brings the pair up";
    EXPECT_EQ(choose(p.close), p.close);
    type(p.keys);
    EXPECT_EQ(first(), p.open) << "the choice leads once the pair is closed";
    type("{Esc}");
  }
  lmfhfx(gb("》”’］").c_str());
}

// Nor ahead of what the passes put first by rule: the user's own codes and
// the recent phrases. (A phrase of two or three characters chosen becomes a
// recent phrase itself: the list is set again after the choice.)
TEST_F(PinyinOrder, AChoiceStaysBehindTheUsersCodesAndTheRecentPhrases) {
  const auto set_recent = [](const char* utf8) {
    DataBlockLock block(kCallerKeyEntry);
    char* list = block.get() + lmmem0.memo_off + 65568;
    std::memset(list, 0, 64);
    if (*utf8) bounded_copy(list, 64, gb(utf8) + "; ");
  };
  const struct {
    const char* name;
    const char* user_code;  // a line of the user's codes, or none
    const char* recent;     // the recent-phrase list, or none
    const char* led;        // what leads by rule
  } kCases[] = {
      {"the user's own code", "sg 山歌", "", "山歌"},
      {"a recent phrase", "", "时光", "时光"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    write(data_file("lmpyzdym.zvd"), *c.user_code ? gb(c.user_code) + "\r\n" : "");
    {
      DataBlockLock block(kCallerKeyEntry);
      readbmpczwj(block.get());
    }
    set_recent(c.recent);
    clear_chosen_phrases();
    start_typing();
    type("sg");
    const std::vector<std::string> fresh = candidates();
    ASSERT_EQ(first(), c.led);
    ASSERT_GE(fresh.size(), 4u);
    const std::string chosen = fresh[3];
    ASSERT_EQ(choose(chosen.c_str()), chosen);
    set_recent(c.recent);
    type("sg");
    const std::vector<std::string> after = candidates();
    EXPECT_EQ(first(), c.led);
    EXPECT_EQ(position(after, chosen), 1) << "right behind it";
    type("{Esc}");
  }
}

TEST_F(PinyinOrder, TheSelectionMemoryPromotesARepeatedChoiceInsteadOfAddingIt) {
  szsj1.word_choice = 1;  // simple mode: the single-character memory stays out of it
  DataBlockLock lock(kCallerKeyEntry);
  char* memory = lock.get() + lmmem0.memo_off;
  std::memset(memory, 0, kSelectionMemorySize);
  auto store = [&](const char* record) {
    bounded_copy(sdxc, sizeof sdxc, gb(record));
    lmsdxc1(lock.get());
  };
  store("甲乙丙丁戊");
  store("己庚");
  EXPECT_EQ(std::string(memory), gb("己庚") + "\r\n" + gb("甲乙丙丁戊") + "\r\n");
  store("乙丙");  // inside the older line: that line comes first, nothing is added
  EXPECT_EQ(std::string(memory), gb("甲乙丙丁戊") + "\r\n" + gb("己庚") + "\r\n");
}

TEST_F(PinyinOrder, TheSelectionRecordIsBounded) {
  szsj1.word_choice = 1;
  szsj1.pinyin_mode = 0;
  sdxc[0] = '\0';
  endword = 0;
  DataBlockLock lock(kCallerKeyEntry);
  // Consecutive choices append to one record; it never runs past its size.
  for (int i = 0; i < 40; ++i) {
    sdxcbz = 1;
    bounded_copy(lumo.out_text, sizeof lumo.out_text, gb("一二三四五"));
    lmsdxc(lock.get());
  }
  EXPECT_LT(strnlen(sdxc, sizeof sdxc), sizeof sdxc);
  EXPECT_EQ(strnlen(sdxc, sizeof sdxc) % 2, 0u) << "cut on a character boundary";
  szsj1.pinyin_mode = 1;
}

}  // namespace

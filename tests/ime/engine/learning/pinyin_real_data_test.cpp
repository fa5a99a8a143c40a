// The Pinyin sides of learning on the real generated data: user phrases
// added to the Pinyin dictionary are found by the Pinyin search, once, and
// survive a save and a reload; single characters committed in Pinyin mode
// are learned into their letter's block, which a single typed letter lists
// first.
#include <set>

#include "ime/engine/learning/letter_blocks.h"
#include "ime/engine/learning/pinyin_user_phrases.h"
#include "ime/engine/learning/user_phrases.h"
#include "ime/engine/pinyin/syllable_codes.h"
#include "ime/engine/pinyin/pinyin_search_fixture.h"
#include "support/candidate_texts.h"

namespace {

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

std::uint16_t code(const char* utf8) {
  const std::string g = gb(utf8);
  return gb_code(static_cast<unsigned char>(g[0]), static_cast<unsigned char>(g[1]));
}

class PinyinLearning : public PinyinRealData {
 protected:
  // Adds a phrase as the phrase store does when the user confirms it.
  static void add_phrase(const char* utf8) {
    DataBlockLock lock(kCallerKeyEntry);
    ASSERT_TRUE(lock);
    addcz1(lock.get(), &lmmem0, gb(utf8).c_str(), 1);
  }

  static int lookup(const char* utf8) {
    DataBlockLock lock(kCallerKeyEntry);
    return lock ? sopydyhzcz(gb(utf8).c_str(), lock.get(), &lmmem0) : -1;
  }

  // The letters under which the first character of a phrase may be filed:
  // its readings' initials (a syllable without initial under the first
  // letter of its spelling).
  static std::pair<char, char> reading_letters(const char* utf8) {
    DataBlockLock lock(kCallerKeyEntry);
    getpy(lock.get(), code(utf8), &lmmem0, 0);
    const char first = pybm1[0] == 'o' ? pybm1[9] : pybm1[0];
    const char second = pybm1[2] == 'o' ? hzpy1[0] : pybm1[2];
    return {first, second};
  }

  static std::uint32_t dictionary_length() { return lmmem0.pydict_len; }

  // The candidates of the whole key string, parsed at once, every parse
  // alternative searched.
  static std::vector<std::string> candidates(const std::string& keys) {
    {
      DataBlockLock lock(kCallerKeyEntry);
      EXPECT_TRUE(lock);
      if (!lock) return {};
      char* block = lock.get();
      PYINBUF* records = parse_records(block);
      lumo = LUMO{};
      back1 = 0;
      yjsoms = 0;
      keys.copy(lumo.keys, keys.size());
      lumo.key_count = static_cast<std::int64_t>(keys.size());
      setpyszsj();
      clear_candidates();
      spykey_sp(records, lumo.keys, static_cast<int>(keys.size()), 0, block, records);
      for (int i = 0; i < sppys; ++i) records[i].grade = 1;
      search_alternatives(block, records);
    }
    return candidate_texts_utf8();
  }
};

struct NewPhrase {
  const char* phrase;
  const char* keys;
};

// Phrases the shipped dictionary does not hold, filed under an ordinary
// initial, a retroflex one (ch, block 'i'), and a syllable without initial
// (under the first letter of its spelling, 'a').
constexpr NewPhrase kNewPhrases[] = {
    {"蓝鲸饼干", "lanjingbinggan"},
    {"超级螺丝", "chaojiluosi"},
    {"爱吃鱼丸", "aichiyuwan"},
    {"牛蛙饭", "niuwafan"},
};

TEST_F(PinyinLearning, UserPhraseIsFoundOnceAndSurvivesSaveAndReload) {
  for (const NewPhrase& p : kNewPhrases)
    ASSERT_LT(position(candidates(p.keys), p.phrase), 0) << p.phrase << " is shipped already";

  for (const NewPhrase& p : kNewPhrases) {
    const std::uint32_t before = dictionary_length();
    add_phrase(p.phrase);
    EXPECT_EQ(dictionary_length(), before + gb(p.phrase).size() + 2) << p.phrase;
    EXPECT_EQ(position(candidates(p.keys), p.phrase), 0) << p.phrase << " is the first candidate";
    add_phrase(p.phrase);
    EXPECT_EQ(dictionary_length(), before + gb(p.phrase).size() + 2) << p.phrase << " added twice";
  }
  EXPECT_EQ(gb_to_utf8(read(data_file("suserck.txt"))), "蓝鲸饼干; 超级螺丝; 爱吃鱼丸; 牛蛙饭; ");

  {
    DataBlockLock lock(kCallerKeyEntry);
    ASSERT_TRUE(lock);
    ASSERT_EQ(wlmyjwj(lock.get()), 1);
  }
  // A new process: a fresh block laid out for the grown dictionary.
  ASSERT_TRUE(reset_datablock_for_tests());
  ASSERT_EQ(lmloadwj(), 1);
  for (const NewPhrase& p : kNewPhrases)
    EXPECT_EQ(position(candidates(p.keys), p.phrase), 0) << p.phrase << " after the reload";
}

TEST_F(PinyinLearning, PhraseOfACharacterReadTwoWaysIsLookedUpUnderBoth) {
  // 长 reads zhang (block 'v') first and chang (block 'i') second.
  ASSERT_EQ(reading_letters("长"), std::make_pair('v', 'i'));
  EXPECT_EQ(lookup("长大"), 1);
  EXPECT_EQ(lookup("长城"), 2);
  EXPECT_EQ(lookup("长辈饭局"), 0);

  const std::uint32_t before = dictionary_length();
  add_phrase("长城");
  EXPECT_EQ(dictionary_length(), before) << "there already, under its second reading";
  add_phrase("长辈饭局");
  EXPECT_EQ(dictionary_length(), before + 10);
  EXPECT_EQ(lookup("长辈饭局"), 1) << "filed under the first reading";
  EXPECT_EQ(position(candidates("zhangbeifanju"), "长辈饭局"), 0);
}

// Learns a committed character after the first keys typed, as the
// dispatcher does in Pinyin mode.
void commit_after(const char* keys, const char* character) {
  DataBlockLock lock(kCallerKeyEntry);
  ASSERT_TRUE(lock);
  lumo.keys[276] = keys[0];
  lumo.keys[277] = keys[1];
  addpyjm1(lock.get(), &lmmem0, code(character));
}

std::string block_character(char letter, int record) {
  DataBlockLock lock(kCallerKeyEntry);
  const char* b = lock.get() + lmmem0.memo_off + kLetterBlockBase + kLetterBlockSize * static_cast<unsigned char>(letter);
  return gb_to_utf8(std::string(b + 2 + 4 * record, 2));
}

TEST_F(PinyinLearning, CommittedCharacterIsLearnedUnderTheInitialTyped) {
  commit_after("cu", "吃");
  EXPECT_EQ(block_character('c', 1), "吃") << "c typed without h";
  commit_after("ch", "池");
  EXPECT_EQ(block_character('i', 1), "池") << "ch typed: the block of its code";
  const std::string before = block_character('d', 1);
  commit_after("ch", "大");
  EXPECT_EQ(block_character('d', 1), before) << "not the initial typed";
}

// The characters listed for one typed letter.
std::vector<std::string> letter_list(char letter, int* count) {
  {
    DataBlockLock lock(kCallerKeyEntry);
    clear_candidates();
    lumo = LUMO{};
    lumo.keys[0] = letter;
    lumo.key_count = 1;
    setpyszsj();
    *count = pyjm2(lock.get(), &lmmem0, letter, 0);
  }
  return candidate_texts_utf8();
}

TEST_F(PinyinLearning, OneLetterListsItsLearnedCharactersFirstThenItsInitialsCharacters) {
  commit_after("ba", "摆");
  int count = 0;
  const std::vector<std::string> b = letter_list('b', &count);
  ASSERT_GE(b.size(), 3u);
  EXPECT_EQ(count, static_cast<int>(b.size()));
  EXPECT_EQ(b[0], block_character('b', 0)) << "the block's pinned character";
  EXPECT_EQ(b[1], "摆") << "the learned character";
  EXPECT_EQ(std::set<std::string>(b.begin(), b.end()).size(), b.size()) << "no character twice";
  EXPECT_GE(position(b, "北"), 0);
  EXPECT_LT(position(b, "怕"), 0);

  // A syllable without initial: the a-syllables, never the e-syllables.
  const std::vector<std::string> a = letter_list('a', &count);
  EXPECT_EQ(count, static_cast<int>(a.size()));
  EXPECT_GE(position(a, "安"), 0);
  EXPECT_GE(position(a, "爱"), 0);
  EXPECT_LT(position(a, "额"), 0);

  const std::vector<std::string> o = letter_list('o', &count);
  EXPECT_EQ(count, static_cast<int>(o.size()));
  EXPECT_LE(o.size(), static_cast<std::size_t>(kLetterRecords + 2)) << "'o' lists its block alone";

  fywbbz = 1;
  const std::vector<std::string> free_form = letter_list('a', &count);
  fywbbz = 0;
  EXPECT_EQ(count, static_cast<int>(free_form.size()));
  EXPECT_LE(free_form.size(), static_cast<std::size_t>(kLetterRecords + 2)) << "the free-form mode lists the block alone";

  {
    DataBlockLock lock(kCallerKeyEntry);
    lumo.key_count = 0;
    EXPECT_EQ(pyjm2(lock.get(), &lmmem0, 'a', 0), 0) << "no key held";
    lumo.key_count = 1;
    EXPECT_EQ(pyjm2(lock.get(), &lmmem0, 'A', 0), 0) << "not a letter";
  }
}

}  // namespace

// The free-form searches and the sentence composition against the rules
// they follow, on the real generated data with a sentence region of the
// test's own: the sentence-region search offers every reading of a run
// (one letter per character, and the standard codes of three and two
// characters) with its own weight; a composition goes on past a position
// that has no character; a context piece is kept only when its first
// characters are new to the context text; initials typed in Pinyin match
// zero-initial syllables by their own vowel; and no sentence is composed
// for more than 26 keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/block_writes.h"
#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/freeform/internal.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/system_keys.h"
#include "support/temp_home.h"
#include "support/candidate_texts.h"

namespace {

const char kRealInstallDir[] = TEST_BINARY_DIR "/../install-dir";

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

class FreeFormRules : public TempHome {
 protected:
  void SetUp() override { load(false); }
  void TearDown() override {
    lock_.reset();
    TempHome::TearDown();
  }

  void load(bool pinyin) {
    TempHome::SetUp();
    ::setenv("DIVOVAZEDU_INSTALL_DIR", kRealInstallDir, 1);
    getlmwbdir();
    loadszsjFile();
    szsj1.pinyin_mode = pinyin ? 1 : 0;
    szsj1.free_form_wubi = pinyin ? 0 : 1;
    fywbbz = pinyin ? 0 : 1;
    ASSERT_EQ(lmloadwj(), 1) << "real data in " << kRealInstallDir;
    setlumo1();
    lock_ = std::make_unique<DataBlockLock>(kCallerKeyEntry);
    ASSERT_TRUE(*lock_);
    block_ = lock_->get();
  }

  const char* table() const { return freeform::code_table(block_); }
  std::string letters(const std::string& text_gb) const {
    std::string out;
    for (std::size_t i = 0; i + 1 < text_gb.size(); i += 2)
      out += freeform::letter_of(freeform::char_at(text_gb.data() + i), table());
    return out;
  }

  // The sentence region holds only this text (GB) at its start.
  void set_sentences(const std::string& text_gb) {
    char* region = block_ + lmmem0.sentmem_off;
    std::memset(region, 0, lmmem0.sentmem_len);
    std::memcpy(region, text_gb.data(), text_gb.size());
    note_block_written();
  }
  static void hold(const std::string& keys) {
    std::memset(lumo.keys, 0, sizeof lumo.keys);
    std::memcpy(lumo.keys, keys.data(), keys.size());
    lumo.key_count = static_cast<std::int64_t>(keys.size());
  }
  // Holds the keys one by one as typing does, updating the records.
  void type_records(const std::string& keys) {
    for (std::size_t n = 1; n <= keys.size(); ++n) {
      hold(keys.substr(0, n));
      fywbyjczsj(block_, &lmmem0);
    }
  }
  static std::vector<std::string> candidates() { return candidate_texts_utf8(); }
  static int position(const std::vector<std::string>& list, const std::string& utf8) { return position_in(list, utf8); }

  std::unique_ptr<DataBlockLock> lock_;
  char* block_ = nullptr;
};

// A run of four characters whose letters are the keys, and whose first
// three characters also have the keys as their standard code (first
// letters of the first two, the first two letters of the third), is offered
// both ways: the four characters (6200) and the three (5100, less two for
// the candidate found before it).
TEST_F(FreeFormRules, TheSentenceRegionOffersEveryReadingOfARun) {
  // Such a run: a library phrase of four characters where the third
  // character's second code letter is the fourth one's first.
  std::string run;
  for (char letter = 'a'; letter <= 'y' && run.empty(); ++letter) {
    freeform::for_each_phrase(freeform::library_bucket(block_, letter), [&](std::string_view phrase) {
      if (phrase.size() != 8 || !freeform::plain_phrase(phrase)) return true;
      const std::string keys = letters(std::string(phrase));
      if (keys.size() != 4 || keys.find_first_not_of("abcdefghijklmnopqrstuvwxy") != std::string::npos) return true;
      if (freeform::hzczcode(phrase.substr(0, 6), table()) != keys) return true;
      run = std::string(phrase);
      return false;
    });
  }
  ASSERT_FALSE(run.empty()) << "no phrase of that shape in the library";
  const std::string keys = letters(run);
  SCOPED_TRACE(gb_to_utf8(run) + " " + keys);
  set_sentences(gb("。") + run + gb("。"));

  clear_candidates();
  const int added = freeform::fywbyjso(block_, keys);
  const std::vector<std::string> listed = candidates();
  const int four = position(listed, gb_to_utf8(run));
  const int three = position(listed, gb_to_utf8(run.substr(0, 6)));
  EXPECT_GE(added, 2);
  ASSERT_GE(four, 0) << "one letter per character";
  ASSERT_GE(three, 0) << "the standard code of three characters";
  EXPECT_LT(four, three) << "6200 before 5100 - 2";
}

// A composition takes every position's phrase or character in turn; a
// position without any adds nothing, and the rest still makes a sentence.
TEST_F(FreeFormRules, ASentenceGoesOnPastAPositionWithoutACharacter) {
  const std::string keys = "gkhj";
  type_records(keys);
  std::string expected;
  for (int p = 0; p < 4; ++p) {
    freeform::PositionRecord rec = freeform::position_record(block_, p);
    for (int c = 2; c <= 4; ++c) rec.clear_slots(c);
    rec.set_five_plus("");
    if (p == 1) {
      rec.clear_slots(1);
      rec.set_length(0);
      continue;
    }
    rec.set_length(1);
    ASSERT_FALSE(rec.slot(1, 0).empty()) << "position " << p;
    expected += std::string(rec.slot(1, 0));
  }
  clear_candidates();
  EXPECT_EQ(getfywbyj(block_, &lmmem0), 1);
  EXPECT_GE(position(candidates(), gb_to_utf8(expected)), 0) << gb_to_utf8(expected);
}

TEST_F(FreeFormRules, NoSentenceForMoreThanTwentySixKeys) {
  const std::string keys(27, 'g');
  type_records(keys.substr(0, 26));
  hold(keys);
  clear_candidates();
  EXPECT_EQ(getfywbyj(block_, &lmmem0), 0);
  hold(keys.substr(0, 26));
  clear_candidates();
  EXPECT_EQ(getfywbyj(block_, &lmmem0), 1) << "26 keys still compose";
}

// Context pieces are gathered for four-character matches; a piece whose
// first four characters the context already holds adds nothing new.
TEST_F(FreeFormRules, AContextPieceIsKeptOnlyWhenItsFirstCharactersAreNew) {
  const std::string word = gb("经济发展");
  set_sentences(gb("经济发展很快。经济发展很好。我们的经济发展。"));
  const std::string keys = letters(word);
  ASSERT_EQ(keys.size(), 4u);
  type_records(keys);
  const std::string context = gb_to_utf8(std::string(freeform::position_record(block_, 0).context()));
  EXPECT_EQ(context, " 经济发展很快 我们的经济发展")
      << "the second piece begins as the first; the third begins anew";
}

class PinyinInitialsRules : public FreeFormRules {
 protected:
  void SetUp() override { load(true); }
};

// Typed a and e are the vowels of zero-initial syllables: a finds 安 (an),
// never 恩 (en), and e the other way round.
TEST_F(PinyinInitialsRules, TypedVowelsMatchOnlyTheirOwnZeroInitialSyllables) {
  struct Case {
    const char* phrase;
    const char* keys;
    int matched;
  };
  const Case cases[] = {
      {"安全", "aq", 2}, {"恩爱", "ea", 2}, {"恩爱", "aa", 0}, {"安全", "eq", 0}, {"爱情", "aq", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phrase) + " " + c.keys);
    EXPECT_EQ(freeform::pyczbmbj(gb(c.phrase), c.keys, block_), c.matched);
  }
}

}  // namespace

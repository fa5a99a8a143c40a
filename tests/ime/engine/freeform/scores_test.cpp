// The scores of characters and phrases against letters typed one per
// character, on the real Wubi code table; the common-character test; the
// bounds of the candidate scratch, the position records and the merge of
// free-form matches into normal Wubi candidates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/data_freeform.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/digits/strokes.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/freeform/internal.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/wubi/wubi_table.h"
#include "support/temp_home.h"
#include "support/candidate_texts.h"

namespace {

const char kRealInstallDir[] = TEST_BINARY_DIR "/../install-dir";

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }
std::uint16_t code_of(const char* utf8) {
  const std::string c = gb(utf8);
  return gb_code(static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1]));
}

class FreeFormScores : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    ::setenv("DIVOVAZEDU_INSTALL_DIR", kRealInstallDir, 1);
    getlmwbdir();
    loadszsjFile();
    szsj1.pinyin_mode = 0;
    szsj1.free_form_wubi = 1;
    fywbbz = 1;
    ASSERT_EQ(lmloadwj(), 1);
    setlumo1();
    lock_ = std::make_unique<DataBlockLock>(kCallerKeyEntry);
    ASSERT_TRUE(*lock_);
    block_ = lock_->get();
  }
  void TearDown() override {
    lock_.reset();
    TempHome::TearDown();
  }
  const char* table() const { return freeform::code_table(block_); }

  std::unique_ptr<DataBlockLock> lock_;
  char* block_ = nullptr;
};

struct CharacterScore {
  const char* character;
  const char* keys;
  int score;
};

TEST_F(FreeFormScores, CharacterScoreTable) {
  const CharacterScore cases[] = {
      {"我", "t", 4000},     // first letter, a code of several letters
      {"我", "r", 0},        // another first letter
      {"经", "xc", 8200},    // the short code: 8000 + 50 x four letters
      {"经", "xz", 8200},    // 'z' stands for any letter
      {"经", "xcag", 7000},  // the whole code
      {"经", "xca", 3000},   // a longer prefix than the short code
      {"经", "xd", 0},       // a letter that differs
      {"经", "xcagx", 0},    // more keys than the code has
  };
  for (const CharacterScore& c : cases) {
    SCOPED_TRACE(std::string(c.character) + " " + c.keys);
    EXPECT_EQ(freeform::fywbdhzbmbj(code_of(c.character), table(), c.keys), c.score);
  }
  // The key-name character of a key, typed alone.
  const std::uint16_t name = bcharword('g', table());
  ASSERT_NE(name, 0);
  EXPECT_EQ(freeform::fywbdhzbmbj(name, table(), "g"), 8000);
  // A GBK character outside the GB2312 rows is no common character: with
  // two or more keys it scores nothing even when its letters match.
  const std::uint16_t rare = gb_code(0x81, 0x40);
  ASSERT_NE(Lmhzcode(rare, 9, table()), 0);
  const std::string letters(hzjm, 2);
  EXPECT_GT(freeform::fywbdhzbmbj(rare, table(), letters.substr(0, 1)), 0);
  EXPECT_EQ(freeform::fywbdhzbmbj(rare, table(), letters), 0);
}

struct PhraseScore {
  const char* phrase;
  const char* keys;
  int score;
};

TEST_F(FreeFormScores, PhraseScoreTable) {
  // 经 xcag, 济 iyj(h): the standard code of 经济 is xciy; 社会主义: p w y y.
  const PhraseScore cases[] = {
      {"经济", "xciy", 6000},          // four keys, the standard code
      {"经济", "xci", 3500},           // three keys of the standard code
      {"经济", "xiy", 3500},           // first letters, then the second letter of 济
      {"经济", "xi", 3000},            // one letter per character
      {"社会主义", "pwy", 2500},       // the keys begin a longer phrase
      {"社会主义", "pwyy", 5000},      // four characters, four letters
      {"社会主义", "pw", 2000},
      {"社会主义国家", "pwyy", 2800},
      {"学习经验", "inx", 2500},
      {"经济", "xz", 3000},            // 'z' stands for any letter
      {"经济", "ab", 0},
      {"经济", "x", 0},                // one key never scores a phrase
  };
  for (const PhraseScore& c : cases) {
    SCOPED_TRACE(std::string(c.phrase) + " " + c.keys);
    EXPECT_EQ(freeform::fywbczbmbj(gb(c.phrase), c.keys, block_), c.score);
  }
  // A phrase that begins at a position: all its characters match.
  EXPECT_EQ(freeform::fywbczbmbj0(gb("经济"), "xinn", block_), 8200);
  EXPECT_EQ(freeform::fywbczbmbj0(gb("经济"), "xann", block_), 0);
  EXPECT_EQ(freeform::fywbczbmbj0(gb("经济学"), "xi", block_), 0);
}

struct CommonCase {
  unsigned char lead;
  unsigned char trail;
  bool common;
};

TEST(FreeFormCommonCharacters, OnlyTheGb2312RowsFrom0xB0A1) {
  const CommonCase cases[] = {
      {0xB0, 0xA1, true},   // 啊, the first
      {0xF7, 0xFE, true},   // the last GB2312 character
      {0xD6, 0xD0, true},   // 中
      {0xA1, 0xA2, false},  // a symbol row
      {0xAA, 0xA1, false},  // below 0xB0 the position would be negative
      {0x81, 0x40, false},  // GBK additions
      {0xB0, 0x40, false},  // GBK additions behind a GB2312 lead byte
      {0x41, 0x42, false},  // ASCII
  };
  for (const CommonCase& c : cases)
    EXPECT_EQ(iscyhz0(gb_code(c.lead, c.trail)), c.common) << std::hex << int(c.lead) << int(c.trail);
}

TEST_F(FreeFormScores, ATooLongTextNeverOverrunsThePhraseScratch) {
  clear_candidates();
  const std::string long_text = gb("中华人民共和国中华人民共和国中华人民共和国中华人民共和国中华人民共和国");
  ASSERT_GT(long_text.size(), sizeof pyczout);
  std::memset(pyczout, 'x', sizeof pyczout);
  const freeform::Added r = freeform::add_ranked(long_text, 5000);
  EXPECT_FALSE(r.added);
  EXPECT_EQ(candidate_text(), "");
  EXPECT_TRUE(freeform::add_ranked(gb("中国"), 5000).added);
  EXPECT_EQ(gb_to_utf8(candidate_text()), "0中国 ");
}

TEST_F(FreeFormScores, TheContextTextNeverReachesTheScores) {
  freeform::PositionRecord rec = freeform::position_record(block_, 3);
  ASSERT_TRUE(rec.valid());
  rec.clear();
  for (int s = 0; s < 5; ++s) rec.set_score(4, s, static_cast<std::uint16_t>(100 + s));
  const std::string piece = " " + gb("今天天气很好我们一起去公园散步吧");
  int taken = 0;
  while (rec.add_context(piece)) ++taken;
  EXPECT_EQ(taken, 949 / static_cast<int>(piece.size()));
  EXPECT_LT(rec.context().size(), 950u);
  for (int s = 0; s < 5; ++s) EXPECT_EQ(rec.score(4, s), 100 + s);
  EXPECT_EQ(freeform::position_record(block_, 28).valid(), false);
}

TEST_F(FreeFormScores, NormalWubiMatchesGoBeforeTheExtensionARun) {
  // Two Wubi candidates (one with code hints) and an Extension-A one.
  szsj1.one_code_per_character = 1;
  char* list = wubi_recent_list(block_);
  std::memset(list, 0, kWubiRecentListSize);
  addwbcz23(gb("学习").c_str(), list, 0);    // 3000 + 7100: before the Wubi candidates
  addwbcz23(gb("学习班").c_str(), list, 0);  // 2000: behind them
  std::strcpy(lumo.keys, "in");
  lumo.key_count = 2;
  clear_candidates();
  const std::string wubi = "0" + gb("沁") + " 2ab" + gb("淡") + " 099 ";
  append_candidate_text(wubi, kCandidateBufferSize);
  hzcs = 3;
  hz18 = 1;
  const int added = fywbzjso(block_, &lmmem0, 3);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(hzcs, 3) << "the caller adds the result";
  EXPECT_EQ(candidate_texts_utf8(), (std::vector<std::string>{"学习", "沁", "淡", "学习班", "99"}));
  EXPECT_EQ(datbuf1[0], 5);
  hz18 = 0;
}

}  // namespace

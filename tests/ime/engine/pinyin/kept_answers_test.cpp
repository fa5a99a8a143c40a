// The Pinyin search keeps answers between keys (which characters read as a
// typed code, the dictionary's entries by first character, the words of the
// sentence memory that the composed sentence favours): a change of the
// settings or of the learned characters between two keys must show in the
// very next search, and changing it back must give the first list again.
#include "ime/engine/pinyin/pinyin_driver_fixture.h"

#include "common/datablock.h"
#include "common/pinyin_tables.h"
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

struct SettingCase {
  const char* name;
  std::uint8_t SZSJ::*setting;
  const char* keys;
  const char* only_when_on;  // a candidate the setting brings in
};

class KeptAnswers : public PinyinTyping {
 protected:
  // A clause that no phrase covers: a composed sentence.
  static constexpr const char* kSentence = "tamenkenenghuilai";
  static std::vector<std::string> typed(const char* keys) {
    lumokey(0xFF1B);
    type(keys);
    return candidates();
  }
};

TEST_F(KeptAnswers, FuzzySettingsChangedBetweenKeysShowAtOnce) {
  const SettingCase cases[] = {
      {"z/zh, a character", &SZSJ::fuzzy_z_zh, "zi", "知"},
      {"l/n, a character", &SZSJ::fuzzy_l_n, "ni", "里"},
      {"in/ing, a character", &SZSJ::fuzzy_in_ing, "xin", "星"},
      {"z/zh, a phrase", &SZSJ::fuzzy_z_zh, "zongguo", "中国"},
      {"an/ang, a phrase", &SZSJ::fuzzy_an_ang, "shanhai", "上海"},
  };
  for (const SettingCase& c : cases) {
    szsj1.*c.setting = 0;
    const std::vector<std::string> off = typed(c.keys);
    ASSERT_FALSE(off.empty()) << c.name;
    EXPECT_LT(position(off, c.only_when_on), 0) << c.name << ": found while off";
    szsj1.*c.setting = 1;
    EXPECT_GE(position(typed(c.keys), c.only_when_on), 0) << c.name << ": missing once on";
    szsj1.*c.setting = 0;
    EXPECT_EQ(typed(c.keys), off) << c.name << ": not the first list once off again";
  }
}

TEST_F(KeptAnswers, SwitchingToDoublePinyinAndBackGivesEachModesList) {
  const std::vector<std::string> full = typed("nihao");
  ASSERT_FALSE(full.empty());
  EXPECT_EQ(full.front(), "你好");
  use_double_pinyin(1);
  const std::vector<std::string> double_pinyin = typed("nihd");
  ASSERT_FALSE(double_pinyin.empty());
  EXPECT_EQ(double_pinyin.front(), "你好");
  EXPECT_NE(typed("nihao"), full) << "the same keys read as double Pinyin";
  szsj1.double_pinyin = 0;
  {
    DataBlockLock block(kCallerKeyEntry);
    ASSERT_TRUE(block);
    readbmpczwj(block.get());
  }
  EXPECT_EQ(typed("nihao"), full);
}

// The sentence memory is written in place as the user commits: the words
// kept from it must change with it for the very next sentence.
TEST_F(KeptAnswers, SentenceMemoryWrittenInPlaceShowsInTheNextSentence) {
  const std::vector<std::string> before = typed(kSentence);
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(before[0], "他们可能会来");
  std::vector<char> saved;
  {
    DataBlockLock block(kCallerKeyEntry);
    ASSERT_TRUE(block);
    char* memory = block.get() + lmmem0.sentmem_off;
    const std::string gb = utf8_to_gb("他们可能回来。");
    saved.assign(memory, memory + gb.size() + 1);
    std::memcpy(memory, gb.c_str(), gb.size() + 1);
  }
  const std::vector<std::string> after = typed(kSentence);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[0], "他们可能回来");
  {
    DataBlockLock block(kCallerKeyEntry);
    ASSERT_TRUE(block);
    std::memcpy(block.get() + lmmem0.sentmem_off, saved.data(), saved.size());
  }
  EXPECT_EQ(typed(kSentence), before) << "not the first list once written back";
}

}  // namespace

// The Pinyin search keeps answers between keys (which characters read as a
// typed code, the dictionary's entries by first character, the first
// character of a lone syllable in a composed sentence): a change of the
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
  // Composed along its syllables, the last one standing alone.
  static constexpr const char* kSentence = "woaizhongguoxian";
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

// Learning writes a syllable's recent character in place, without a write
// of the tables: the next sentence must begin that syllable with it.
TEST_F(KeptAnswers, ARecentCharacterWrittenInPlaceShowsInTheNextSentence) {
  const std::vector<std::string> alone = typed("xian");
  ASSERT_GE(alone.size(), 2u);
  const std::string usual = alone[0];
  const std::string recent = alone[1];
  const std::vector<std::string> before = typed(kSentence);
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(before[0].substr(before[0].size() - usual.size()), usual) << before[0];
  std::vector<char> saved;
  {
    DataBlockLock block(kCallerKeyEntry);
    ASSERT_TRUE(block);
    const std::string gb = utf8_to_gb(recent);
    pycode1(gb_code(static_cast<unsigned char>(gb[0]), static_cast<unsigned char>(gb[1])), reading_table(block.get()));
    char* record = block.get() + lmmem0.hzbs_off + kSyllableMruAt;
    saved.assign(record, record + kSyllableMruRecordSize);
    record[0] = pybm1[0];
    record[1] = pybm1[1];
    std::memcpy(record + 2, gb.data(), 2);
    record[4] = record[5] = 0;
  }
  const std::vector<std::string> after = typed(kSentence);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[0], before[0].substr(0, before[0].size() - usual.size()) + recent);
  {
    DataBlockLock block(kCallerKeyEntry);
    ASSERT_TRUE(block);
    std::memcpy(block.get() + lmmem0.hzbs_off + kSyllableMruAt, saved.data(), saved.size());
  }
  EXPECT_EQ(typed(kSentence), before) << "not the first list once written back";
}

}  // namespace

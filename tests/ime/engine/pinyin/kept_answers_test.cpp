// The Pinyin search keeps answers between keys (which characters read as a
// typed code, the dictionary's entries by first character): a change of
// the settings between two keys must show in the very next search, and
// changing the setting back must give the first list again.
#include "ime/engine/pinyin_driver_fixture.h"

namespace {

struct SettingCase {
  const char* name;
  std::uint8_t SZSJ::*setting;
  const char* keys;
  const char* only_when_on;  // a candidate the setting brings in
};

class KeptAnswers : public PinyinTyping {
 protected:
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

}  // namespace

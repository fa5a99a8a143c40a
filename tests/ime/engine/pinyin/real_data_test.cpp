// Pinyin typing on the real generated dictionary and tables.
#include "ime/engine/pinyin/pinyin_search_fixture.h"

namespace {

// Each test types key strings through the fixture's `search` and checks where a known word lands
// in the returned candidates. `position` gives a zero-based place, or a negative number when the
// word is absent, so the tests state both presence and absence with it. The layout and fuzzy
// switches are shared state that `search` depends on, so each test sets them before it types.
constexpr int kFirstPage = 5;

struct Expect {
  const char* keys;
  const char* text;
  int within;  // the text stands among the first `within` candidates
};

TEST_F(PinyinRealData, FullPinyinFindsTheTypedWords) {
  const Expect cases[] = {
      {"zhongguo", "中国", 1},  {"nihao", "你好", 1},          {"xi'an", "西安", 1},
      {"zg", "中国", kFirstPage}, {"shenghuo", "生活", 1},     {"anquan", "安全", 1},
      {"zhongguoren", "中国人", 1}, {"xian", "先", kFirstPage},
  };
  for (const Expect& c : cases) {
    const std::vector<std::string> found = search(c.keys);
    const int at = position(found, c.text);
    EXPECT_GE(at, 0) << c.keys << " lacks " << c.text;
    // An absent word's negative position would pass this bound, hence the separate check above. A
    // `within` of 1 accepts place 0 alone; `kFirstPage` accepts 0 to 4.
    EXPECT_LT(at, c.within) << c.keys << ": " << c.text << " at " << at;
  }
}

TEST_F(PinyinRealData, OneSyllableListsCharactersBeforeThePhrasesOfItsCuts) {
  // "xian" is one syllable: its characters lead; the cut xi + an (西安)
  // comes only after them. The apostrophe forces that cut.
  const std::vector<std::string> xian = search("xian");
  // Stops the test before `xian[0]` and `xian[1]` could read past a short list.
  ASSERT_GE(xian.size(), 2u);
  EXPECT_EQ(xian[0], "现") << "the syllable's recent characters come first";
  EXPECT_EQ(xian[1], "先");
  const int xi_an = position(xian, "西安");
  const int last_character = position(xian, "鲜");
  EXPECT_GT(xi_an, last_character);
  EXPECT_EQ(search("xi'an").at(0), "西安");
}

struct LayoutCase {
  int layout;
  const char* zhongguo;
  const char* nihao;
};

TEST_F(PinyinRealData, DoublePinyinTypesZhongguoInEveryLayout) {
  // Two keys make a syllable: zhong is v + y in layout 1 but v + s in the others, and hao is h + d
  // against h + k.
  const LayoutCase cases[] = {
      {1, "vygo", "nihd"}, {2, "vsgo", "nihk"}, {3, "vsgo", "nihk"}, {4, "vsgo", "nihk"},
  };
  for (const LayoutCase& c : cases) {
    use_double_pinyin(c.layout);
    const std::vector<std::string> zhongguo = search(c.zhongguo);
    ASSERT_FALSE(zhongguo.empty()) << "layout " << c.layout;
    EXPECT_EQ(zhongguo[0], "中国") << "layout " << c.layout;
    const std::vector<std::string> nihao = search(c.nihao);
    ASSERT_FALSE(nihao.empty()) << "layout " << c.layout;
    EXPECT_EQ(nihao[0], "你好") << "layout " << c.layout;
  }
}

struct FuzzyCase {
  const char* name;
  // A pointer to member lets each row name its own switch; the three rows for finals share one.
  std::uint8_t SZSJ::*setting;
  const char* keys;
  const char* text;
};

TEST_F(PinyinRealData, FuzzySyllablesFindWordsOnlyWhenSwitchedOn) {
  const FuzzyCase cases[] = {
      {"z/zh", &SZSJ::fuzzy_z_zh, "zongguo", "中国"},
      {"z/zh the other way", &SZSJ::fuzzy_z_zh, "zhizhi", "自治"},
      {"an/ang", &SZSJ::fuzzy_an_ang, "shanhai", "上海"},
      {"ian/iang", &SZSJ::fuzzy_an_ang, "jianjun", "将军"},
      {"uan/uang", &SZSJ::fuzzy_an_ang, "guanchang", "广场"},
  };
  for (const FuzzyCase& c : cases) {
    // The row before left its switch on. Without this, "ian/iang" would start with `fuzzy_an_ang`
    // still set from "an/ang", and its check for absence would mean nothing.
    clear_fuzzy();
    EXPECT_LT(position(search(c.keys), c.text), 0) << c.name << ": found while off";
    szsj1.*c.setting = 1;
    EXPECT_GE(position(search(c.keys), c.text), 0) << c.name << ": missing while on";
  }
}

TEST_F(PinyinRealData, DoublePinyinFuzzyPairsCompareFinals) {
  use_double_pinyin(3);
  // Microsoft layout: huang is h + d, wang is w + h, hou is h + b; fang is
  // f + h, fan f + j.
  EXPECT_EQ(search("hdhb").at(0), "皇后");
  EXPECT_LT(position(search("whhb"), "皇后"), 0);
  szsj1.fuzzy_wang_huang = 1;
  EXPECT_GE(position(search("whhb"), "皇后"), 0) << "wang typed finds huang";
  // Leaves `fuzzy_f_hu` to be tested alone, so a match for fang cannot come from the wang switch.
  clear_fuzzy();
  EXPECT_LT(position(search("fhtu"), "黄土"), 0);
  szsj1.fuzzy_f_hu = 1;
  EXPECT_GE(position(search("fhtu"), "黄土"), 0) << "fang typed finds huang";
  clear_fuzzy();
  szsj1.fuzzy_an_ang = 1;
  // g + d is guang and v + u is zhu, so 关注 (guan zhu) needs the first final relaxed.
  EXPECT_GE(position(search("gdvu"), "关注"), 0) << "guang typed finds guan";
}

}  // namespace

// Cutting typed Pinyin keys into syllable alternatives.
#include "ime/engine/pinyin/pinyin_fixture.h"

namespace {

using PinyinParser = PinyinFixture;

struct FullCase {
  const char* keys;
  std::vector<std::string> first;  // the leading alternatives, in order
  int count;                       // all alternatives; -1 = not checked
};

TEST_F(PinyinParser, FullPinyinAlternatives) {
  const FullCase cases[] = {
      {"xiangou", {"xmgb"}, -1},                        // xian + gou, not xiang + ou
      {"xiana", {"xma?"}, -1},                          // the back-off needs o, u, i or v
      {"zhongguo", {"v4g2", "z?h?o?n?g?g?u?o?"}, -1},
      {"xi'an", {"xioj", "x?i?a?n?"}, 2},               // no extra cuts after an apostrophe
      {"iang", {"ih"}, -1},                             // i/u/v shortcut: ch + ang
      {"chiou", {"iiob", "c?h?i?o?u?"}, -1},            // a back-off to "ch" would leave no syllable
      {"zg", {"z?g?"}, 1},                              // all initials already: one alternative
      {"zhongguorenmin", {"v4g2rfmn"}, 2},             // 14 keys: no extra cuts
  };
  for (const FullCase& c : cases) {
    parse(c.keys);
    const std::vector<std::string> got = alternatives();
    ASSERT_GE(got.size(), c.first.size()) << c.keys;
    for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(got[i], c.first[i]) << c.keys;
    if (c.count >= 0) {
      EXPECT_EQ(static_cast<int>(got.size()), c.count) << c.keys;
    }
  }
}

TEST_F(PinyinParser, ShortcutOffReadsIAlone) {
  qsphhbz = 0;
  parse("iang");
  EXPECT_EQ(alternatives().at(0), "i?oh");
}

TEST_F(PinyinParser, ExtraCutsOfShortStrings) {
  parse("xian");
  const std::vector<std::string> got = alternatives();
  for (const char* cut : {"xioj", "xwn?", "x?mi" /* no such cut */}) {
    const bool present = std::find(got.begin(), got.end(), cut) != got.end();
    EXPECT_EQ(present, std::string(cut) != "x?mi") << cut;
  }
  EXPECT_EQ(inbuft[1], 1) << "the initials-only reading leaves the identity key map";
}

TEST_F(PinyinParser, DoublePinyinKeepsEveryOpenReading) {
  double_pinyin(1);
  parse("ni");
  EXPECT_EQ(alternatives(), (std::vector<std::string>{"ni", "n?i?"}));
  // After a complete syllable the third key opens a new one; after an
  // initial it completes it (ih is chuang) and a clone keeps the initial.
  parse("nih");
  EXPECT_EQ(alternatives(), (std::vector<std::string>{"nih?", "n?i1", "n?i?h?"}));
  parse("nihd");  // hd is hao
  EXPECT_EQ(alternatives(), (std::vector<std::string>{"nihk", "n?i1d?", "n?i?hk", "nih?d?", "n?i?h?d?"}));
  parse("n;");
  EXPECT_TRUE(alternatives().empty()) << "';' as second key makes no two-initials reading";
}

TEST_F(PinyinParser, DoublePinyinPrunesLongReadingsThatMixInitialsAndSyllables) {
  double_pinyin(1);
  parse("nihdnihdni");  // five syllables typed as pairs
  bool whole = false;
  for (int i = 0; i < sppys; ++i) {
    const PYINBUF& r = records()[i];
    const std::string codes = r.codes;
    // Long readings stay only in whole syllables (the last may wait for its
    // final) or in initials alone.
    bool pending_inside = false;
    for (std::size_t k = 1; k + 2 < codes.size(); k += 2) pending_inside = pending_inside || codes[k] == '?';
    EXPECT_TRUE(r.syllable_count <= 4 || r.syllable_count == 10 || !pending_inside) << codes;
    whole = whole || (r.syllable_count == 5 && !pending_inside && codes.back() != '?');
  }
  EXPECT_TRUE(whole) << "the reading in five whole syllables stays, so a long word can be typed";
  EXPECT_EQ(std::string(records()[sppys - 1].codes), "n?i?h?d?n?i?h?d?n?i?") << "all initials stay";
}

TEST_F(PinyinParser, DoublePinyinDeletionRollsBack) {
  double_pinyin(1);
  parse("nihd");
  back1 = 1;
  lumo.key_count = 3;
  spykey_sp(records(), lumo.keys, 3, 0, base(), records());
  back1 = 0;
  EXPECT_EQ(alternatives(), (std::vector<std::string>{"nih?", "n?i1", "n?i?h?"}));
}

TEST_F(PinyinParser, FreshDoublePinyinParseCoversAllKeys) {
  double_pinyin(1);
  const std::string keys = "vygonihdvygo";  // eight syllable keys and more
  PYINBUF* tail = records() + 40;
  sppys = 0;
  spykey_sp(tail, keys.c_str(), static_cast<int>(keys.size()), 2, base(), records());
  ASSERT_GT(sppys, 0);
  int widest = 0;
  for (int i = 0; i < sppys; ++i) widest = std::max(widest, tail[i].key_span);
  EXPECT_EQ(widest, static_cast<int>(keys.size()));
}

TEST_F(PinyinParser, CodesStayInsideTheirField) {
  const std::string forty(40, 'b');
  parse(forty);
  for (int i = 0; i < sppys; ++i) {
    EXPECT_LE(std::strlen(records()[i].codes), kMaxCodeBytes);
    EXPECT_EQ(records()[i].best_phrase[0], '\0') << "codes never run into the phrase field";
  }
  double_pinyin(1);
  parse(std::string(36, 'b'));
  for (int i = 0; i < sppys; ++i) EXPECT_LE(std::strlen(records()[i].codes), kMaxCodeBytes);
}

TEST_F(PinyinParser, KeysCoveredByAPhraseAlongTheAlternatives) {
  double_pinyin(1);
  parse("vygonihd");
  EXPECT_EQ(getstrpymcd(gb("中国").c_str(), 0, base(), records(), 0), 4);
  EXPECT_EQ(getstrpymcd(gb("你好").c_str(), 0, base(), records(), 0), 0) << "not the first syllables";
}

}  // namespace

// Syllable codes of characters and the fuzzy matching of typed codes.
#include "ime/engine/pinyin/pinyin_fixture.h"

namespace {

struct MatchCase {
  const char* name;
  std::uint8_t SZSJ::*setting;  // switched on for the case (null: all off)
  int layout;                   // 0 = full Pinyin, else double Pinyin with it
  const char* typed;            // two code bytes
  const char* character;
  bool matches;
};

// Joins the two halves of a comparison: the code record looked up for a character, and the match
// of a typed code against it.
class PinyinMatching : public PinyinFixture {
 protected:
  bool match(const char* typed, const char* character) {
    // Leaves the character's record in the shared pybm1, which the next line reads. Each call
    // overwrites the record of the one before.
    pycode1(code_of(gb(character)), table());
    return dzcom1(typed, pybm1, base()) != 0;
  }
};

TEST_F(PinyinMatching, TypedCodeAgainstReadingUnderTheSettings) {
  // In the typed codes v stands for zh and i for ch, and a question mark means that no final was
  // typed. Several rules come with a counterpart that must not match, so a rule that has grown too
  // wide fails too.
  const MatchCase cases[] = {
      {"o + a final finds zero-initial a-syllables", nullptr, 0, "oa", "爱", true},
      {"... and an", nullptr, 0, "oa", "安", true},
      {"... but not e", nullptr, 0, "oa", "额", false},
      {"a typed alone finds a-syllables", nullptr, 0, "a?", "安", true},
      {"a typed alone does not find e-syllables", nullptr, 0, "a?", "额", false},
      {"initial-only c finds ch", nullptr, 0, "c?", "吃", true},
      {"initial-only ch does not find c", nullptr, 0, "i?", "次", false},
      {"exact syllable", nullptr, 0, "v4", "中", true},
      {"z is not zh without the switch", nullptr, 0, "z4", "中", false},
      {"z/zh on", &SZSJ::fuzzy_z_zh, 0, "z4", "中", true},
      {"zh/z on", &SZSJ::fuzzy_z_zh, 0, "v4", "总", true},
      {"f/hu: fang finds huang", &SZSJ::fuzzy_f_hu, 0, "fh", "黄", true},
      {"f/hu: hui finds fei", &SZSJ::fuzzy_f_hu, 0, "hv", "飞", true},
      {"f/hu: untyped final keeps h", &SZSJ::fuzzy_f_hu, 0, "h?", "飞", false},
      {"an/ang: guan finds guang", &SZSJ::fuzzy_an_ang, 0, "g3", "光", true},
      {"an/ang: jian finds jiang", &SZSJ::fuzzy_an_ang, 0, "jm", "将", true},
      {"an/ang off: jian is not jiang", nullptr, 0, "jm", "将", false},
      {"wang/huang: wang finds huang", &SZSJ::fuzzy_wang_huang, 0, "wh", "黄", true},
      {"l/n", &SZSJ::fuzzy_l_n, 0, "li", "你", true},
      {"k/g", &SZSJ::fuzzy_k_g, 0, "k2", "国", true},
      {"in/ing", &SZSJ::fuzzy_in_ing, 0, "x7", "新", true},
      {"layout 3: nu finds nü", nullptr, 3, "nu", "女", true},
      {"layout 1: nu is not nü", nullptr, 1, "nu", "女", false},
      {"layout 1: the zero-initial key s is ai", nullptr, 1, "s?", "爱", true},
      {"double Pinyin f/hu compares final ids", &SZSJ::fuzzy_f_hu, 4, "fh", "黄", true},
      {"double Pinyin wang/huang", &SZSJ::fuzzy_wang_huang, 2, "h1", "王", true},
      {"double Pinyin uan/uang", &SZSJ::fuzzy_an_ang, 3, "g1", "关", true},
  };
  for (const MatchCase& c : cases) {
    // Clears eight switches in one go, relying on their lying next to each other in SZSJ from
    // fuzzy_c_ch on; the other four are cleared by name. Without this a switch from an earlier
    // case would stay on and could make a later one match.
    std::memset(&szsj1.fuzzy_c_ch, 0, 8);
    szsj1.fuzzy_l_r = szsj1.fuzzy_f_hu = szsj1.fuzzy_wang_huang = szsj1.fuzzy_k_g = 0;
    if (c.layout == 0) full_pinyin();
    else double_pinyin(c.layout);
    if (c.setting) szsj1.*c.setting = 1;
    EXPECT_EQ(match(c.typed, c.character), c.matches) << c.name;
  }
}

TEST_F(PinyinMatching, CharacterRecordsAndPhraseCodes) {
  pycode1(code_of(gb("、")), table());
  EXPECT_EQ(std::string(pybm1, 2), "&d");
  pycode1(gb_code('a', 0xB0), table());
  EXPECT_EQ(pybm1[0], 0) << "an ASCII lead byte has no record";
  pycode1(gb_code(0xB0, 0x3F), table());
  EXPECT_EQ(pybm1[0], 0) << "a trail byte below 0x40 has no record";
  // pybm1 still holds the empty record left by the lookup just above, so this check depends on its
  // place.
  EXPECT_FALSE(dzcom1("??", pybm1, base())) << "an empty record matches nothing";

  char codes[kPhraseCodesSize];
  getczpymb(gb("中国").c_str(), codes, base());
  // Two code bytes for each character, v4 for the first and g2 for the second. A second row of the
  // same length starts 100 bytes into the buffer.
  EXPECT_STREQ(codes, "v4g2");
  EXPECT_STREQ(codes + 100, "9999") << "characters with one reading";
  // The result equals the number of letters left in hzpy, five for "zhong".
  EXPECT_EQ(getpy(base(), code_of(gb("中")), &lmmem0, 1), 5);
  EXPECT_STREQ(hzpy, "zhong");
}

TEST_F(PinyinMatching, PartnerInitialsOfTheBucketSearch) {
  // The partner initial is in the high byte, hence the shift; zero means there is none, as for
  // "ca", where a final was typed.
  EXPECT_EQ(getczpysm("c?") >> 8, 'i') << "initial-only c also searches ch";
  EXPECT_EQ(getczpysm("ca") >> 8, 0);
  szsj1.fuzzy_l_n = 1;
  szsj1.fuzzy_l_r = 1;
  // Both switches offer l a partner, but the result has room for one: n is given and r is not.
  EXPECT_EQ(getczpysm("la") >> 8, 'n') << "one partner, the first rule";
}

}  // namespace

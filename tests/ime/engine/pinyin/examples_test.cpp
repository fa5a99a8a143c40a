// Pinyin searches on the real dictionary checked against the system's own
// examples of how typed keys are cut into syllables and matched: greedy
// cuts and their back-off, the apostrophe, the i/u/v shortcut, zero
// initials, initials typed alone and the fuzzy switches. Only dictionary
// candidates are looked for; nothing here depends on the sentence that the
// composition makes of the keys.
#include "ime/engine/pinyin/pinyin_search_fixture.h"

namespace {

using Setting = std::uint8_t SZSJ::*;

struct Example {
  const char* name;
  const char* keys;
  Setting switch_on;    // a fuzzy or shortcut byte set to 1; null for none
  const char* present;  // found among the candidates; null for none
  const char* absent;   // never among them; null for none
};

class PinyinExamples : public PinyinRealData {};

TEST_F(PinyinExamples, KeysAreCutAndMatchedAsDescribed) {
  const Example cases[] = {
      // Cuts: the longest syllable first, with a back-off when it would
      // leave a key that starts no syllable; an apostrophe forces a cut.
      {"greedy cut zhong + guo", "zhongguo", nullptr, "中国", nullptr},
      {"fang + an, not fan + gan", "fangan", nullptr, "方案", nullptr},
      {"the apostrophe cuts xi + an", "xi'an", nullptr, "西安", nullptr},
      // The shortcut reads i as ch.
      {"iang is chang with the shortcut", "iang", nullptr, "长", nullptr},
      // Zero initials: a syllable without initial matches by its own vowel.
      {"an finds an-syllables", "an", nullptr, "安", "恩"},
      {"en finds en-syllables", "en", nullptr, "恩", "安"},
      {"ai finds ai-syllables", "ai", nullptr, "爱", "额"},
      // An initial typed alone: c stands for c and for ch.
      {"c g finds ch + g", "cg", nullptr, "成功", nullptr},
      {"c g finds c + g", "cg", nullptr, "参观", nullptr},
      // Fuzzy finals and initials, each only while its switch is on.
      {"guan is no guang", "guan", nullptr, nullptr, "光"},
      {"an/ang on: guan matches guang", "guan", &SZSJ::fuzzy_an_ang, "光", nullptr},
      {"fang is no huang", "fang", nullptr, nullptr, "黄"},
      {"f/hu on: fang matches huang", "fang", &SZSJ::fuzzy_f_hu, "黄", nullptr},
      {"f/hu on: hui matches fei", "hui", &SZSJ::fuzzy_f_hu, "飞", nullptr},
  };
  for (const Example& c : cases) {
    SCOPED_TRACE(c.name);
    clear_fuzzy();
    szsj1.iuv_shortcut_off = 0;
    if (c.switch_on) szsj1.*c.switch_on = 1;
    const std::vector<std::string> found = search(c.keys);
    if (c.present) {
      EXPECT_GE(position(found, c.present), 0) << c.keys << " lacks " << c.present;
    }
    if (c.absent) {
      EXPECT_LT(position(found, c.absent), 0) << c.keys << " offers " << c.absent;
    }
  }
}

}  // namespace

// Pinyin candidates must not depend on what was typed before the
// composition began: a composition dropped with Esc, or Wubi codes typed
// with the Pinyin mix (whose code keys also look themselves up as Pinyin)
// and a switch back to Pinyin with the Ctrl tap, must leave the same
// candidates as a process that has typed nothing yet.
#include <string>
#include <vector>

#include "common/datablock.h"
#include "pinyin_driver_fixture.h"

namespace {

struct EarlierTyping {
  const char* name;
  bool in_wubi_with_pinyin;  // typed in Wubi with the Pinyin mix, then Ctrl back to Pinyin
  const char* before;        // dropped with Esc afterwards
  const char* pinyin;        // the composition compared
};

// "wom" and "iasu" leave an initials-only reading (w o m, i a s u) that
// their own search was given. "zhong", "chong", "dong" and "hong" parse as
// initials alone until their last key, which makes a reading of four or five
// initials: such a long reading is searched only when its record says that
// the shorter one found something earlier in the same composition.
const EarlierTyping kEarlier[] = {
    {"WubiWithPinyinCodes", true, "wom", "zhong"},
    {"WubiWithPinyinFourCodes", true, "iasu", "chong"},
    {"WubiWithPinyinThenFourLetters", true, "wom", "dong"},
    {"DroppedPinyin", false, "wom", "hong"},
};

class PinyinAfterOtherTyping : public PinyinTyping, public ::testing::WithParamInterface<EarlierTyping> {
 protected:
  // The data block as a new process has it: mapped afresh (zero-filled)
  // and loaded.
  static void fresh_block() {
    {
      char* block = getlmmem(kCallerStartupLoad);
      ASSERT_NE(block, nullptr);
      lmfreememe(0, block, kCallerStartupLoad);
    }
    ASSERT_EQ(lmmemqvsrf0.load(), nullptr) << "the block was not forgotten";
    use_pinyin_settings();
    ASSERT_EQ(lmloadwj(), 1);
    start_typing();
  }
};

TEST_P(PinyinAfterOtherTyping, SameCandidatesAsAFreshProcess) {
  const EarlierTyping& c = GetParam();
  fresh_block();
  type(c.pinyin);
  const std::vector<std::string> fresh = candidates();
  ASSERT_FALSE(fresh.empty());

  fresh_block();
  if (c.in_wubi_with_pinyin) {
    szsj1.wubi_pinyin_mixed = 1;
    type("{CtrlR}");
    ASSERT_EQ(szsj1.pinyin_mode, 0);
    type(c.before);
    type("{Esc}{CtrlR}");
    ASSERT_EQ(szsj1.pinyin_mode, 1);
  } else {
    type(c.before);
    type("{Esc}");
  }
  ASSERT_EQ(keys(), "");
  type(c.pinyin);
  const std::vector<std::string> after = candidates();
  EXPECT_EQ(after.size(), fresh.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i < fresh.size() && after[i] == fresh[i]) continue;
    ADD_FAILURE() << "candidate " << i << ": " << after[i] << ", fresh: " << (i < fresh.size() ? fresh[i] : "none");
    break;
  }
}

INSTANTIATE_TEST_SUITE_P(Earlier, PinyinAfterOtherTyping, ::testing::ValuesIn(kEarlier),
                         [](const ::testing::TestParamInfo<EarlierTyping>& info) { return info.param.name; });

}  // namespace

// Pinyin results must not depend on what was typed before, in Pinyin or in
// Wubi with the Pinyin mix (whose code keys also look themselves up as
// Pinyin), across a switch of mode with the Ctrl tap:
// - a Pinyin composition after a dropped one, or after Wubi codes, lists
//   the same candidates as a process that has typed nothing yet;
// - the Pinyin lookup of Wubi codes follows the settings and ignores a '/'
//   filter that a Pinyin composition left behind.
#include <string>
#include <vector>

#include "common/datablock.h"
#include "ime/engine/pinyin/pinyin_driver_fixture.h"

namespace {

class PinyinAcrossModes : public PinyinTyping {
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

  // Ctrl tap from Pinyin to Wubi with the Pinyin mix on.
  static void to_wubi_with_pinyin() {
    szsj1.wubi_pinyin_mixed = 1;
    type("{CtrlR}");
    ASSERT_EQ(szsj1.pinyin_mode, 0);
  }
  static void to_pinyin() {
    type("{CtrlR}");
    ASSERT_EQ(szsj1.pinyin_mode, 1);
  }

  static void expect_same_list(const std::vector<std::string>& now, const std::vector<std::string>& fresh) {
    EXPECT_EQ(now.size(), fresh.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (i < fresh.size() && now[i] == fresh[i]) continue;
      ADD_FAILURE() << "candidate " << i << ": " << now[i] << ", fresh: " << (i < fresh.size() ? fresh[i] : "none");
      return;
    }
  }
};

// ---- Pinyin after earlier typing --------------------------------------------------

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

class PinyinAfterOtherTyping : public PinyinAcrossModes, public ::testing::WithParamInterface<EarlierTyping> {};

TEST_P(PinyinAfterOtherTyping, SameCandidatesAsAFreshProcess) {
  const EarlierTyping& c = GetParam();
  fresh_block();
  type(c.pinyin);
  const std::vector<std::string> fresh = candidates();
  ASSERT_FALSE(fresh.empty());

  fresh_block();
  if (c.in_wubi_with_pinyin) {
    to_wubi_with_pinyin();
    type(c.before);
    type("{Esc}");
    to_pinyin();
  } else {
    type(c.before);
    type("{Esc}");
  }
  ASSERT_EQ(keys(), "");
  type(c.pinyin);
  expect_same_list(candidates(), fresh);
}

INSTANTIATE_TEST_SUITE_P(Earlier, PinyinAfterOtherTyping, ::testing::ValuesIn(kEarlier),
                         [](const ::testing::TestParamInfo<EarlierTyping>& info) { return info.param.name; });

// ---- Wubi's Pinyin lookup after Pinyin typing ---------------------------------------

// Keys typed in Pinyin and dropped with Esc, then a switch to Wubi with the
// mix: the Wubi codes list what they list in a process that typed nothing.
TEST_F(PinyinAcrossModes, WubiLookupIgnoresAFilterLeftByPinyin) {
  for (const char* before : {"zhong/", "ab/u"}) {
    SCOPED_TRACE(before);
    fresh_block();
    to_wubi_with_pinyin();
    type("wo");
    const std::vector<std::string> fresh = candidates();
    ASSERT_GT(fresh.size(), 10u);

    fresh_block();
    type(before);
    type("{Esc}");
    to_wubi_with_pinyin();
    type("wo");
    expect_same_list(candidates(), fresh);
  }
}

// The i/u/v shortcut (u + i read as shi) follows the setting at the time of
// the Wubi keys, whatever the setting was at the last Pinyin search.
TEST_F(PinyinAcrossModes, WubiLookupFollowsTheShortcutSetting) {
  for (const bool off : {true, false}) {
    SCOPED_TRACE(off ? "shortcut off" : "shortcut on");
    fresh_block();
    szsj1.iuv_shortcut_off = off ? 0 : 1;
    type("wom{Esc}");  // searched with the other setting
    szsj1.iuv_shortcut_off = off ? 1 : 0;
    to_wubi_with_pinyin();
    type("ui");
    EXPECT_EQ(position(candidates(), "是") >= 0, !off) << "shi read from ui";
    type("{Esc}");
  }
}

}  // namespace

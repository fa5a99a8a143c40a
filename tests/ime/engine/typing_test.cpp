// Typing through the key entry on the real generated Wubi data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/key_entry.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"
#include "support/temp_home.h"
#include "support/window_double.h"

#include "ime/engine/key_language.h"

namespace {

const char kRealInstallDir[] = TEST_BINARY_DIR "/../install-dir";

class RealData : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    ::setenv("DIVOVAZEDU_INSTALL_DIR", kRealInstallDir, 1);
    getlmwbdir();
    reset_window_double();
    reset_shift_tap_clock();
    loadszsjFile();
    ASSERT_EQ(lmloadwj(), 1) << "real data in " << kRealInstallDir;
    setlumo1();
    krset();
    skna = 1;
    big5bz = 0;
    qvsrfstbz1 = 1;
    lmstrat1 = 0;
  }

  // Types the keys and returns everything committed, as UTF-8.
  static std::string type(const std::string& text) {
    std::string committed;
    for (std::uint16_t key : keysyms(text)) {
      lumokey(key);
      committed += outstrbuf0;
    }
    return committed;
  }

  // Shift+Space as the key service hands it over.
  static std::string shift_space() {
    kkey2 = ' ';
    lumokey(' ');
    return outstrbuf0;
  }

  static std::string shown() { return gb_to_utf8(lumo.page_texts); }
};


std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

struct TypingCase {
  const char* name;
  std::function<void()> settings;  // applied before typing
  const char* keys;
  const char* committed;            // everything the replies carried
  const char* shown = nullptr;      // the shown page afterwards, when it matters
  int key_count = -1;               // typed keys afterwards, when it matters
  const char* more = nullptr;       // typed after `between`
  std::function<void()> between = nullptr;
};

void no_settings() {}
void window_style(int style, int per_page = 0) {
  szsj1.window_style = static_cast<std::uint8_t>(style);
  szsj1.two_window_candidates = static_cast<std::uint8_t>(per_page);
}

const TypingCase kTyping[] = {
    {"full code that is also a phrase code, Space", no_settings, "wqiy ", "你"},
    {"three keys and Space", no_settings, "vbg ", "好"},
    {"four keys of one character commit at once", no_settings, "ggll", "一", nullptr, 0},
    {"single-candidate rare code commits at once", no_settings, "tfnh", "毪", nullptr, 0},
    {"fifth key commits the first and starts again", no_settings, "wqiyvbg ", "你好"},
    {"universal key alone repeats the last commit", no_settings, "vbg z ", "好好"},
    {"universal key inside a code", no_settings, "wqiz", "", "你 您 低温 ", 4},
    {"two keys with look-ahead list several, exact first", [] { szsj1.code_hints = 1; }, "vb",
     "", "好 好 她 ", 2},
    {"Space on nothing, half width", no_settings, " ", " "},
    {"Space on nothing, full width, ideographic space",
     [] {
       szsj1.full_width = 1;
       szsj1.chinese_space = 1;
     },
     " ", "　"},
    {"Space on nothing, full width, two spaces",
     [] {
       szsj1.full_width = 1;
       szsj1.chinese_space = 0;
     },
     " ", "  "},
    {"digit selects the second candidate", no_settings, "wqiy2", "仰泳"},
    {"label letter selects in the number state", no_settings, "wqiy", "仰泳", nullptr, -1,
     "b", [] { szbz10 = 1; }},
    {"style 2 pages by three: next page", [] { window_style(2); }, "az=", "", "共 切 东 "},
    {"style 2: page down key, then page up", [] { window_style(2); }, "az{PgDn}{PgDn}{PgUp}", "",
     "共 切 东 "},
    {"style 2: keypad paging acts like the main keys", [] { window_style(2); },
     "az{KpPgDn}{KpPgDn}{KpPgUp}", "", "共 切 东 "},
    {"style 2 with five a page", [] { window_style(2, 5); }, "az-=", "",
     "东 药 菜 七 节 "},
    {"style 3 pages by ten", [] { window_style(3); }, "az=", "",
     "基 世 牙 芳 燕 功 攻 划 芝 革 "},
    {"style 3: back to the first page", [] { window_style(3); }, "az=-", "",
     "或 区 式 共 切 东 药 菜 七 节 "},
    {"BackSpace takes the last key off", no_settings, "vbg{BS}", "", "好 ", 2},
    {"BackSpace to nothing", no_settings, "vb{BS}{BS}", "", "", 0},
    {"Escape drops the composition", no_settings, "vbg{Esc}", "", "", 0},
    {"Enter in Wubi drops the composition", no_settings, "vbg{Enter}", "", "", 0},
    {"keypad Enter acts like Enter", no_settings, "vbg{KpEnter}", "", "", 0},
    {"punctuation commits the first candidate and the mark", no_settings, "vbg,", "好，"},
};

class Typing : public RealData, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(Typing, Sequence) {
  const TypingCase& c = GetParam();
  c.settings();
  std::string committed = type(c.keys);
  if (c.between) c.between();
  if (c.more) committed += type(c.more);
  EXPECT_EQ(committed, c.committed) << c.name;
  if (c.shown) {
    EXPECT_EQ(shown(), c.shown) << c.name;
  }
  if (c.key_count >= 0) {
    EXPECT_EQ(lumo.key_count, c.key_count) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(RealTable, Typing, ::testing::ValuesIn(kTyping));

// ---- Mode switches -----------------------------------------------------------------

TEST_F(RealData, ShiftTapTogglesEnglishAndADoubleTapShowsTheSymbolKeyboard) {
  ASSERT_NE(szsj1.english_shift_key, 1) << "default: right Shift";
  window_double().now_ms = 1000;
  type("{ShiftR}");
  EXPECT_EQ(szsj1.english_mode, 1);
  EXPECT_STREQ(lmname, "英文数字");
  EXPECT_EQ(skbz, 0);
  type("{ShiftL}");  // the other Shift does nothing
  EXPECT_EQ(szsj1.english_mode, 1);

  window_double().now_ms = 1300;  // 300 ms: only a toggle
  type("{ShiftR}");
  EXPECT_EQ(szsj1.english_mode, 0);
  EXPECT_STREQ(lmname, "星舟五笔");
  EXPECT_EQ(skbz, 0);

  window_double().now_ms = 1500;  // 200 ms: toggle and symbol keyboard
  type("{ShiftR}");
  EXPECT_EQ(szsj1.english_mode, 1);
  EXPECT_EQ(skbz, 1);
  EXPECT_EQ(skna, 3);

  window_double().now_ms = 5000;  // with the keyboard up, a tap only hides it
  type("{ShiftR}");
  EXPECT_EQ(skbz, 0);
  EXPECT_EQ(szsj1.english_mode, 1);
}

// A digit then a Shift tap in Pinyin: the hint looks up the committed
// character's readings, one of which has no text.
TEST_F(RealData, ADigitThenAShiftTapInPinyin) {
  type("{CtrlR}");
  ASSERT_EQ(szsj1.pinyin_mode, 1);
  window_double().now_ms = 1000;
  EXPECT_EQ(type("5{ShiftR}"), "了");
  EXPECT_STREQ(lumo.hint, "  “了”字的读音为：le 。");
  EXPECT_EQ(lumo.key_count, 0);
}

TEST_F(RealData, CtrlTapLeavesEnglishFirstThenSwitchesWubiAndPinyin) {
  szsj1.english_mode = 1;
  type("{CtrlL}");  // not the switching Ctrl
  EXPECT_EQ(szsj1.english_mode, 1);
  type("{CtrlR}");
  EXPECT_EQ(szsj1.english_mode, 0);
  EXPECT_EQ(szsj1.pinyin_mode, 0);
  type("{CtrlR}");
  EXPECT_EQ(szsj1.pinyin_mode, 1);
  EXPECT_STREQ(lmname, "霁峰拼音");
  EXPECT_TRUE(exists(data_file(kSettingsFile))) << "the switch saves the settings";
  type("{CtrlR}");
  EXPECT_EQ(szsj1.pinyin_mode, 0);
  EXPECT_EQ(type("vbg "), "好") << "the Wubi dictionary is back";
}

TEST_F(RealData, ShiftSpaceTogglesFullWidthAndCommitsNothing) {
  EXPECT_EQ(shift_space(), "");
  EXPECT_EQ(szsj1.full_width, 1);
  EXPECT_EQ(kkey2, 0);
  EXPECT_EQ(shift_space(), "");
  EXPECT_EQ(szsj1.full_width, 0);
}

TEST_F(RealData, TraditionalOutputRepliesTraditionalButLearnsTheTypedText) {
  szsj1.traditional_output = 1;
  EXPECT_EQ(type("lgyi"), "國");
  EXPECT_EQ(std::string(endbuf), gb("国"));
}

// A profile image: the current settings with some changes.
std::string profile_image(const std::function<void(SZSJ&)>& change, std::size_t length = 200) {
  SZSJ record = szsj1;
  change(record);
  return std::string(reinterpret_cast<const char*>(record.bytes()), length);
}

// A fifth code key commits the candidate shown for the first four and
// starts a new code: the short-code hint judges the four keys typed.
TEST_F(RealData, TheShortCodeHintJudgesTheKeysThatChoseTheCharacter) {
  szsj1.show_hints = 1;
  szsj1.window_style = 0;
  szsj1.pinyin_hint_in_wubi = 0;
  struct Case {
    const char* code;      // four keys with several candidates
    const char* expected;  // its first candidate, committed by the fifth key
    const char* hint;      // what the hint line says
  };
  const Case cases[] = {
      // The character's only code: no hint.
      {"aadn", nullptr, ""},
      // Typed in full, a character with a short code hears of it.
      {"aaaa", "工", "  “工”字的简码为：a，输入简码将提高速度。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    krset();
    ASSERT_EQ(type(c.code), "");
    ASSERT_GT(hzcs, 1) << "several candidates wait for a choice";
    const std::string first = shown().substr(0, shown().find(' '));
    EXPECT_EQ(type("g"), c.expected ? std::string(c.expected) : first);
    EXPECT_STREQ(lumo.hint, c.hint);
    EXPECT_EQ(lumo.key_count, 1) << "the fifth key starts a new code";
  }
}

TEST_F(RealData, F11AppliesACompleteProfileAndEndsInItsMode) {
  write(data_file("lmszsj05.zvd"), profile_image([](SZSJ& r) {
          r.pinyin_mode = 1;
          r.english_mode = 1;
          r.traditional_output = 1;
        }));
  type("vb");
  type("{F11}");
  EXPECT_EQ(szsj1.pinyin_mode, 1);
  EXPECT_EQ(szsj1.english_mode, 0);
  EXPECT_EQ(big5bz, 1);
  EXPECT_EQ(lumo.key_count, 0);
  EXPECT_EQ(szsj1.state_marker, kMarkerLoaded);
  EXPECT_TRUE(exists(data_file(kSettingsFile)));
}

struct BadProfile {
  const char* name;
  std::string image;
};

TEST_F(RealData, F12RefusesAnIncompleteOrOutOfRangeProfile) {
  const BadProfile bad[] = {
      {"cut short", profile_image([](SZSJ& r) { r.pinyin_mode = 1; }, 150)},
      {"window style 9", profile_image([](SZSJ& r) {
         r.pinyin_mode = 1;
         r.window_style = 9;
       })},
      {"prompt sound 7", profile_image([](SZSJ& r) {
         r.pinyin_mode = 1;
         r.prompt_sound = 7;
       })},
      {"layout 0", profile_image([](SZSJ& r) {
         r.pinyin_mode = 1;
         r.double_pinyin_layout = 0;
       })},
  };
  for (const BadProfile& b : bad) {
    szsj1.pinyin_mode = 0;
    const std::uint8_t style = szsj1.window_style;
    write(data_file("lmszsj06.zvd"), b.image);
    type("{F12}");
    EXPECT_EQ(szsj1.pinyin_mode, 0) << b.name;
    EXPECT_EQ(szsj1.window_style, style) << b.name;
    EXPECT_NE(read(user_file("lmdebug.txt")).find("lmszsj06.zvd refused"), std::string::npos)
        << b.name;
  }
}

// A key is never lost to the data block's lock: it waits for a holder that
// keeps the block far longer than any repaint (and longer than the lock
// once allowed before dropping the key), then runs as usual.
TEST_F(RealData, AKeyWaitsForABusyBlockAndIsNeverDropped) {
  std::atomic<bool> held{false};
  std::atomic<bool> let_go{false};
  std::thread holder([&] {
    DataBlockLock lock(kCallerStartupLoad);
    held = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    let_go = true;
  });
  while (!held) std::this_thread::yield();
  const int repaints = window_double().repaints;
  lumokey('v');
  EXPECT_TRUE(let_go) << "the key ran while another thread held the block";
  holder.join();
  EXPECT_EQ(lumo.key_count, 1);
  EXPECT_EQ(window_double().repaints, repaints + 1);
  EXPECT_EQ(read(user_file("lmdebug.txt")).find("dropped"), std::string::npos);
  EXPECT_EQ(type("bg "), "好");
}

}  // namespace

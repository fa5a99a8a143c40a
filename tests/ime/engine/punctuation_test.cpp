// Punctuation, full-width symbols, the decimal-point rule, the symbol pages
// and the prompt sounds.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "common/datablock.h"
#include "common/datablock_layout.h"
#include "common/encoding.h"
#include "common/settings.h"
#include "ime/engine/composition.h"
#include "ime/engine/fullwidth.h"
#include "ime/engine/prompt_sound.h"
#include "ime/engine/punctuation.h"
#include "ime/engine/window_seam.h"
#include "support/temp_home.h"
#include "support/window_double.h"

namespace {

constexpr int kBackSpace = 0xFF08;

// Clean settings and key state for every test: Wubi, half width, Chinese
// punctuation off, nothing pending.
class PunctuationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_window_double();
    std::memset(&szsj1, 0, sizeof szsj1);
    std::memset(&lumo, 0, sizeof lumo);
    reset_quotation_state();
    xsd1 = 0;
    fhbz = 0;
  }

  // What one punctuation key commits, as UTF-8; the committed text updates
  // the quotation state as the dispatcher's commit processing does.
  static std::string commit(char key) {
    lumo.out_text[0] = '\0';
    append_punctuation(static_cast<unsigned char>(key));
    lmfhfx(lumo.out_text);
    return gb_to_utf8(lumo.out_text);
  }
  // The same key n times, in order.
  static std::string commits(char key, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += commit(key);
    return text;
  }
};

struct Widths {
  int english, full, halfwidth_alnum, punct_in_halfwidth;
};

struct MarkCase {
  Widths widths;
  char key;
  const char* expected;
};

std::string describe(const MarkCase& c) {
  std::ostringstream s;
  s << "english=" << c.widths.english << " full=" << c.widths.full << " alnum=" << c.widths.halfwidth_alnum
    << " punct=" << c.widths.punct_in_halfwidth << " key='" << c.key << "'";
  return s.str();
}

constexpr Widths kEnglish{1, 0, 0, 1};
constexpr Widths kEnglishFull{1, 1, 0, 1};
constexpr Widths kHalf{0, 0, 0, 0};
constexpr Widths kHalfChinese{0, 0, 0, 1};
constexpr Widths kFull{0, 1, 0, 0};
constexpr Widths kFullChinese{0, 1, 0, 1};
constexpr Widths kFullAlnum{0, 1, 1, 0};

const MarkCase kMarkCases[] = {
    // English mode commits every key as it is, whatever the widths.
    {kEnglish, ',', ","},
    {kEnglish, '"', "\""},
    {kEnglishFull, 'A', "A"},
    {kEnglishFull, '.', "."},
    // Half width without Chinese punctuation: only the grave accent changes.
    {kHalf, ',', ","},
    {kHalf, '.', "."},
    {kHalf, '`', "."},
    {kHalf, '(', "("},
    {kHalf, '"', "\""},
    // Half width with Chinese punctuation: the mark table, but '(' and the
    // digits stay, and the grave accent gives '.'.
    {kHalfChinese, ',', "，"},
    {kHalfChinese, '.', "。"},
    {kHalfChinese, '/', "、"},
    {kHalfChinese, '\\', "、"},
    {kHalfChinese, ':', "："},
    {kHalfChinese, ';', "；"},
    {kHalfChinese, '?', "？"},
    {kHalfChinese, '`', "."},
    {kHalfChinese, '"', "“"},
    {kHalfChinese, '\'', "‘"},
    {kHalfChinese, '[', "《"},
    {kHalfChinese, ']', "［"},
    {kHalfChinese, '(', "("},
    {kHalfChinese, '!', "!"},
    {kHalfChinese, '5', "5"},
    {kHalfChinese, '0', "0"},
    {kHalfChinese, 'A', "A"},
    // Full width: the marks, else the full-width form; the Chinese
    // punctuation setting makes no difference there.
    {kFull, ',', "，"},
    {kFull, '`', "·"},
    {kFull, '(', "（"},
    {kFull, '!', "！"},
    {kFull, 'A', "Ａ"},
    {kFull, 'a', "ａ"},
    {kFull, '5', "５"},
    {kFull, '0', "０"},
    {kFull, '%', "％"},
    {kFull, '@', "＠"},
    {kFull, '~', "￣"},
    {kFull, ' ', "\xE3\x80\x80"},
    {kFullChinese, ',', "，"},
    {kFullChinese, '(', "（"},
    {kFullChinese, 'A', "Ａ"},
    // Full width with half-width letters and digits.
    {kFullAlnum, 'A', "A"},
    {kFullAlnum, '5', "5"},
    {kFullAlnum, '0', "0"},
    {kFullAlnum, '%', "%"},
    {kFullAlnum, '@', "@"},
    {kFullAlnum, '!', "！"},
    {kFullAlnum, 'a', "ａ"},
    {kFullAlnum, ',', "，"},
    {kFullAlnum, '"', "“"},
};

TEST_F(PunctuationTest, EachKeyCommitsItsMarkByModeAndWidthSettings) {
  for (const MarkCase& c : kMarkCases) {
    SetUp();
    szsj1.english_mode = static_cast<std::uint8_t>(c.widths.english);
    szsj1.full_width = static_cast<std::uint8_t>(c.widths.full);
    szsj1.halfwidth_alnum_in_fullwidth = static_cast<std::uint8_t>(c.widths.halfwidth_alnum);
    szsj1.fullwidth_punct_in_halfwidth = static_cast<std::uint8_t>(c.widths.punct_in_halfwidth);
    EXPECT_EQ(commit(c.key), c.expected) << describe(c);
  }
}

TEST_F(PunctuationTest, MarksAreGbCharactersLowByteFirst) {
  szsj1.fullwidth_punct_in_halfwidth = 1;
  EXPECT_EQ(lmbdfh(','), 0xACA3);
  EXPECT_EQ(lmbdfh('.'), 0xA3A1);
  EXPECT_EQ(lmbdfh('`'), '.');
  EXPECT_EQ(lmbdfh('('), 0);
  szsj1.full_width = 1;
  EXPECT_EQ(lmbdfh('A'), 0xC1A3);
  szsj1.english_mode = 1;
  EXPECT_EQ(lmbdfh(','), 0);
}

TEST_F(PunctuationTest, QuotationMarksAlternateAndRecoverAfterACommittedPair) {
  szsj1.fullwidth_punct_in_halfwidth = 1;
  EXPECT_EQ(commits('"', 3), "“”“");
  EXPECT_EQ(commits('\'', 2), "‘’");
  EXPECT_EQ(commits('[', 2), "《》");
  EXPECT_EQ(commits(']', 3), "［］［");

  // A committed text that holds an opening mark makes the next key close.
  SetUp();
  szsj1.fullwidth_punct_in_halfwidth = 1;
  lmfhfx(utf8_to_gb("他说“好").c_str());
  EXPECT_EQ(commit('"'), "”");
  lmfhfx(utf8_to_gb("（注").c_str());
  EXPECT_EQ(symbdkh, 1);
  lmfhfx(utf8_to_gb("）").c_str());
  EXPECT_EQ(symbdkh, 0);
}

TEST_F(PunctuationTest, PairedSymbolsCommitTheClosingPartnerToo) {
  struct Case {
    Widths widths;
    char key;
    const char* expected;
  };
  const Case cases[] = {
      {kHalfChinese, '(', "()"}, {kFull, '(', "（）"},   {kHalfChinese, '"', "“”"},
      {kHalfChinese, '\'', "‘’"}, {kHalfChinese, '[', "《》"}, {kFull, ']', "［］"},
      {kFull, '{', "｛｝"},       {kHalf, '[', "[]"},        {kHalf, '{', "{}"},
      {kHalfChinese, ',', "，"},  {kFull, 'A', "Ａ"},
  };
  for (const Case& c : cases) {
    SetUp();
    szsj1.paired_symbols = 1;
    szsj1.full_width = static_cast<std::uint8_t>(c.widths.full);
    szsj1.fullwidth_punct_in_halfwidth = static_cast<std::uint8_t>(c.widths.punct_in_halfwidth);
    // Twice: after a committed pair the next key opens again.
    EXPECT_EQ(commit(c.key), c.expected) << "key '" << c.key << "'";
    EXPECT_EQ(commit(c.key), c.expected) << "second key '" << c.key << "'";
  }
}

TEST_F(PunctuationTest, ClosingPartners) {
  EXPECT_EQ(lmbdfh0('('), ')');
  EXPECT_EQ(lmbdfh0('{'), '}');
  EXPECT_EQ(lmbdfh0(0xB0A1), 0xB1A1);  // “ ”
  EXPECT_EQ(lmbdfh0(0xB6A1), 0xB7A1);  // 《 》
  EXPECT_EQ(lmbdfh0(0xB1A1), 0);       // a closing mark has none
  EXPECT_EQ(lmbdfh0(')'), 0);
}

TEST_F(PunctuationTest, KeysWithoutTextCommitNothing) {
  szsj1.full_width = 1;
  for (int key : {255, 254, 27, 8, 0x7F}) {
    SetUp();
    szsj1.full_width = 1;
    EXPECT_EQ(commit(static_cast<char>(key)), "") << key;
  }
  // A full commit buffer is never overrun: the mark is left out whole.
  std::memset(lumo.out_text, 'x', sizeof lumo.out_text - 2);
  lumo.out_text[sizeof lumo.out_text - 2] = '\0';
  append_punctuation(',');
  EXPECT_EQ(std::strlen(lumo.out_text), sizeof lumo.out_text - 2);
}

// The application's view of a key sequence typed in Wubi mode with nothing
// composed: commits are appended, a typed BackSpace takes the last character
// away, and the add-on types a digit again on its release when the reply
// says a mark was taken back (states 3 and 5).
class DecimalPointTest : public PunctuationTest {
 protected:
  std::string type(const std::string& keys, bool wayland = false) {
    std::vector<std::string> app;
    for (char key : keys) {
      press(key, wayland, app);
      if (key >= '0' && key <= '9' && (xsd1 == 3 || xsd1 == 5) && szsj1.smart_decimal_point == 1)
        press(key, wayland, app);
    }
    std::string text;
    for (const std::string& c : app) text += c;
    return text;
  }

  int backspaces() const {
    int n = 0;
    for (int k : window_double().typed_keys) n += k == kBackSpace;
    return n;
  }

 private:
  void press(char key, bool wayland, std::vector<std::string>& app) {
    const std::size_t typed_before = window_double().typed_keys.size();
    lumo.out_text[0] = '\0';
    const auto k = static_cast<std::uint16_t>(static_cast<unsigned char>(key));
    if (!decimal_point_key(k, wayland)) append_punctuation(k);
    const auto& typed = window_double().typed_keys;
    for (std::size_t i = typed_before; i < typed.size(); ++i)
      if (typed[i] == kBackSpace && !app.empty()) app.pop_back();
    const std::string out = lumo.out_text;
    for (std::size_t i = 0; i < out.size();) {
      const std::size_t n = gb_char_len(out, i);
      app.push_back(gb_to_utf8(out.substr(i, n)));
      i += n;
    }
    lmfhfx(lumo.out_text);
  }
};

TEST_F(DecimalPointTest, DecimalSequences) {
  struct Case {
    int smart, forced;
    bool wayland;
    const char* keys;
    const char* expected;
    int backspaces;
  };
  const Case cases[] = {
      {1, 0, false, "3.5", "3.5", 1},     // 。 shown, taken back, "." typed with the digit
      {1, 0, false, "3,500", "3,500", 1},
      {1, 0, false, "12.25", "12.25", 1},
      {1, 0, false, "3.", "3。", 0},       // a full stop after a number stays
      {1, 0, false, "3;.", "3；。", 0},    // another key ends the number
      {1, 0, false, ".5", "。5", 0},
      {1, 0, true, "3.5", "3.5", 0},      // Wayland: "." directly
      {1, 0, true, "3,5", "3,5", 1},
      {0, 1, false, "3.5", "3.5", 0},     // forced decimal point
      {0, 0, false, "3.5", "3。5", 0},     // no rule: Chinese marks
      {0, 0, false, "3,5", "3，5", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    szsj1.fullwidth_punct_in_halfwidth = 1;
    szsj1.smart_decimal_point = static_cast<std::uint8_t>(c.smart);
    szsj1.forced_decimal_point = static_cast<std::uint8_t>(c.forced);
    EXPECT_EQ(type(c.keys, c.wayland), c.expected) << c.keys << " smart=" << c.smart << " forced=" << c.forced
                                                   << " wayland=" << c.wayland;
    EXPECT_EQ(backspaces(), c.backspaces) << c.keys;
    EXPECT_TRUE(xsd1 == 0 || xsd1 == 1 || xsd1 == 2 || xsd1 == 4) << c.keys;
  }
}

TEST_F(DecimalPointTest, StatesAlongThreePointFive) {
  szsj1.fullwidth_punct_in_halfwidth = 1;
  szsj1.smart_decimal_point = 1;
  EXPECT_FALSE(decimal_point_key('3', false));
  EXPECT_EQ(xsd1, 1);
  EXPECT_FALSE(decimal_point_key('.', false));
  append_punctuation('.');
  EXPECT_EQ(xsd1, 2);  // the reply carries 2: 。 was committed after a digit
  lumo.out_text[0] = '\0';
  EXPECT_TRUE(decimal_point_key('5', false));
  EXPECT_EQ(xsd1, 3);
  EXPECT_STREQ(lumo.out_text, "");
  EXPECT_TRUE(decimal_point_key('5', false));
  EXPECT_STREQ(lumo.out_text, ".5");
  EXPECT_EQ(xsd1, 0);
}

TEST_F(DecimalPointTest, RuleStaysOutOfPinyinAndTheSemicolonState) {
  szsj1.fullwidth_punct_in_halfwidth = 1;
  szsj1.forced_decimal_point = 1;
  szsj1.pinyin_mode = 1;
  EXPECT_FALSE(decimal_point_key('3', false));
  EXPECT_EQ(xsd1, 0);
  szsj1.pinyin_mode = 0;
  fhbz = 2;
  EXPECT_FALSE(decimal_point_key('3', false));
  EXPECT_EQ(xsd1, 0);
}

// ---- Symbol pages --------------------------------------------------------

class SymbolPagesTest : public PunctuationTest {
 protected:
  void SetUp() override {
    PunctuationTest::SetUp();
    saved_layout_ = lmmem0;
    saved_hzcbuf_ = hzcbuf;
    block_.assign(kTableAt + 1280, '\0');
    candidates_.assign(7600, '\0');
    hzcbuf = candidates_.data();
    lmmem0.symtab_off = kTableAt;
    lmmem0.symtab_len = 1280;
    szsj1.window_style = 3;
    xStatusWi = 400;
  }
  void TearDown() override {
    lmmem0 = saved_layout_;
    hzcbuf = saved_hzcbuf_;
  }

  // Fills the table with `count` symbols from the GB row A1 (trail A2 on).
  void fill_symbols(int count) {
    for (int i = 0; i < count; ++i) {
      block_[kTableAt + 2 * i] = static_cast<char>(0xA1);
      block_[kTableAt + 2 * i + 1] = static_cast<char>(0xA2 + i % 90);
    }
  }

  static constexpr std::size_t kTableAt = 64;
  std::vector<char> block_;
  std::vector<char> candidates_;

 private:
  LMMEM saved_layout_{};
  char* saved_hzcbuf_ = nullptr;
};

TEST_F(SymbolPagesTest, PagesOfTenOrSixItemsEndingAtTheTableEnd) {
  fill_symbols(25);
  EXPECT_EQ(lmfh1(0, block_.data()), 10);
  EXPECT_EQ(std::string(hzcbuf, 8), "0\xA1\xA2 0\xA1\xA3 ");
  EXPECT_EQ(std::strlen(hzcbuf), 40u);
  EXPECT_EQ(lmfh1(2, block_.data()), 5);
  EXPECT_EQ(lmfh1(3, block_.data()), 0);
  EXPECT_STREQ(hzcbuf, "");
  EXPECT_EQ(lmfh1(-1, block_.data()), 0);

  // The status bar shows fewer when it is narrow.
  szsj1.window_style = 0;
  xStatusWi = 509;
  EXPECT_EQ(lmfh1(0, block_.data()), 6);
  EXPECT_EQ(lmfh1(4, block_.data()), 1);
  xStatusWi = 510;
  EXPECT_EQ(lmfh1(0, block_.data()), 10);
}

TEST_F(SymbolPagesTest, AFullTableEndsAtItsLastEntryAndBadEntriesAreLeftOut) {
  fill_symbols(640);
  EXPECT_EQ(lmfh1(63, block_.data()), 10);
  EXPECT_EQ(lmfh1(64, block_.data()), 0);
  // An entry whose lead byte makes no GB character is not shown.
  block_[kTableAt] = 'A';
  EXPECT_EQ(lmfh1(0, block_.data()), 9);
  EXPECT_EQ(hzcbuf[0], '0');
  EXPECT_EQ(static_cast<unsigned char>(hzcbuf[2]), 0xA3);
}

TEST_F(SymbolPagesTest, TheGeneratedTableStartsWithTheCommonMarks) {
  std::ifstream in(std::string(TEST_BINARY_DIR) + "/../install-dir/lumoszsj.zvd", std::ios::binary);
  if (!in) FAIL() << "no generated data";
  in.read(block_.data() + kTableAt, 1280);
  ASSERT_EQ(in.gcount(), 1280);
  EXPECT_EQ(lmfh1(0, block_.data()), 10);
  EXPECT_EQ(gb_to_utf8(std::string(hzcbuf, 8)), "0、 0。 ");
}

// ---- Prompt sounds -------------------------------------------------------

// A player that records what it was asked to play and, while the gate is
// closed, holds the worker as a long sound would.
struct RecordingPlayer {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> played;
  bool gate_open = true;
  bool started = false;
  bool gate_timed_out = false;

  static RecordingPlayer& get() {
    static RecordingPlayer p;
    return p;
  }
  static void play(const std::string& path) {
    RecordingPlayer& p = get();
    std::unique_lock<std::mutex> lock(p.mutex);
    p.started = true;
    p.changed.notify_all();
    if (!p.changed.wait_for(lock, std::chrono::seconds(20), [&] { return p.gate_open; })) p.gate_timed_out = true;
    p.played.push_back(path);
  }
  void reset(bool open) {
    std::lock_guard<std::mutex> lock(mutex);
    played.clear();
    gate_open = open;
    started = false;
    gate_timed_out = false;
  }
  void open_gate() {
    std::lock_guard<std::mutex> lock(mutex);
    gate_open = true;
    changed.notify_all();
  }
  void wait_started() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(20), [&] { return started; });
  }
};

class PromptSoundTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    std::memset(&szsj1, 0, sizeof szsj1);
    RecordingPlayer::get().reset(true);
    previous_ = set_prompt_sound_player(&RecordingPlayer::play);
  }
  void TearDown() override {
    RecordingPlayer::get().open_gate();
    wait_for_prompt_sounds();
    set_prompt_sound_player(previous_);
    TempHome::TearDown();
  }

  static std::vector<std::string> played() {
    wait_for_prompt_sounds();
    return RecordingPlayer::get().played;
  }

  // A valid prompt sound: 100 header bytes, then a tenth of a second of
  // quiet samples.
  void write_sound(const std::string& path) {
    std::string bytes(100, '\0');
    bytes.replace(0, 4, "RIFF");
    bytes.append(3200, '\0');
    write(path, bytes);
  }

  PromptSoundPlayer previous_ = nullptr;
};

TEST_F(PromptSoundTest, TheSettingChoosesTheFileAndTheCountIsOneToThree) {
  struct Case {
    int setting, count;
    std::size_t plays;
    const char* file;
  };
  const Case cases[] = {
      {1, 1, 1, "lumo1.wav"}, {2, 3, 3, "lumo2.wav"}, {1, 2, 2, "lumo1.wav"},
      {1, 0, 1, "lumo1.wav"}, {2, 7, 1, "lumo2.wav"}, {1, -3, 1, "lumo1.wav"},
      {0, 3, 0, ""},          {3, 1, 0, ""},
  };
  for (const Case& c : cases) {
    RecordingPlayer::get().reset(true);
    szsj1.prompt_sound = static_cast<std::uint8_t>(c.setting);
    lmbeep(c.count, nullptr);
    const auto plays = played();
    ASSERT_EQ(plays.size(), c.plays) << "setting " << c.setting << " count " << c.count;
    for (const std::string& path : plays) EXPECT_EQ(path, install_file(c.file));
  }
}

TEST_F(PromptSoundTest, TheKeyDoesNotWaitForTheSoundAndExtraRequestsAreDropped) {
  szsj1.prompt_sound = 1;
  RecordingPlayer& player = RecordingPlayer::get();
  player.reset(false);
  // The player holds the worker until the gate opens, which happens only
  // after lmbeep has returned: a waiting lmbeep would never get there.
  lmbeep(1, nullptr);
  player.wait_started();
  lmbeep(3, nullptr);  // waits behind the playing sound
  lmbeep(1, nullptr);  // dropped: one is already waiting
  player.open_gate();
  const auto plays = played();
  EXPECT_FALSE(player.gate_timed_out);
  EXPECT_EQ(plays.size(), 4u);
}

TEST_F(PromptSoundTest, AlsaPlaybackReportsWhatBecameOfTheSound) {
  set_prompt_sound_player(nullptr);  // the real ALSA player
  std::vector<char> buffer(kPlayBufferSize);
  // Nothing to play never reaches the device.
  EXPECT_EQ(playwav(install_file("missing.wav").c_str(), buffer.data()), PlayResult::kNoSound);
  const std::string header_only = install_file("short.wav");
  write(header_only, std::string(kSoundDataOffset, 'R'));
  EXPECT_EQ(playwav(header_only.c_str(), buffer.data()), PlayResult::kNoSound);
  // A real sound is played, or the machine has no device for it: either
  // way the call comes back.
  const std::string sound = install_file("lumo1.wav");
  write_sound(sound);
  const PlayResult played = playwav(sound.c_str(), buffer.data());
  EXPECT_TRUE(played == PlayResult::kPlayed || played == PlayResult::kNoDevice)
      << "result " << static_cast<int>(played);
  // Through the worker: the key's call returns and the worker finishes.
  szsj1.prompt_sound = 1;
  lmbeep(3, nullptr);
  wait_for_prompt_sounds();
}

}  // namespace

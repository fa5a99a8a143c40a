// The semicolon prompt: the user's symbols for one or two keys, remembered
// sentences by the first code letters of their characters, and the prompt
// keys ('.', ',', Space, Escape, paging, Delete) typed through the key
// entry on the real generated data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/learning/learning.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/wubi/wubi_table.h"
#include "ime/engine/learning/learning_fixture.h"
#include "support/temp_home.h"
#include "support/window_double.h"

namespace {

using Items = std::vector<std::string>;

class PromptTest : public LearningFixture {
 protected:
  void SetUp() override {
    LearningFixture::SetUp();
    fhbz = 2;
    set_code("我", "trnt", 0x80);
    set_code("们", "wunn", 0x80);
    set_code("今", "wynb", 0x80);
  }
  int key(char k) { return lmzlrk1(static_cast<unsigned char>(k), block(), &lmmem0); }
};

TEST_F(PromptTest, OneOrTwoKeysListTheSymbolsOfExactlyThatCode) {
  set_symbols(gb("a ☆\r\nab ※\r\nb ★\r\na          far\r\n"));
  EXPECT_EQ(key('a'), 2);
  EXPECT_EQ(items(), (Items{"|☆", "|"})) << "a text beyond offset 10 is empty";
  clear_candidates();
  EXPECT_EQ(key('b'), 1);
  EXPECT_EQ(items(), (Items{"|※"}));
}

TEST_F(PromptTest, SymbolListStopsAtTheEndOfTheCandidateBuffer) {
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += "a " + std::string(40, 'x') + "\r\n";
  set_symbols(lines);
  const int listed = key('a');
  EXPECT_GT(listed, 100);
  EXPECT_LT(listed, 2000);
  EXPECT_LT(strnlen(hzcbuf, kCandidateBufferSize), kCandidateBufferSize);
}

TEST_F(PromptTest, ThreeKeysFindARememberedSentence) {
  set_memory("别的 我们今天下午开会 ");
  key('t');
  key('w');
  EXPECT_EQ(key('w'), 1);
  EXPECT_EQ(items(), (Items{"|我们今"}));
  EXPECT_EQ(gb_to_utf8(lumo.pred_text), "0我们今天下午开会");
  EXPECT_EQ(key('.'), 1) << "'.' takes the whole sentence";
  EXPECT_EQ(items(), (Items{"|我们今天下午开会"}));
  EXPECT_STREQ(lumo.pred_text, "");

  // The universal key (typed as ',') stands for any letter; no match: 0.
  lumo = LUMO{};
  clear_candidates();
  key('t');
  key(',');
  EXPECT_EQ(key('w'), 1);
  lumo = LUMO{};
  key('w');
  key('w');
  EXPECT_EQ(key('w'), 0);
}

// In Pinyin mode the candidate driver holds the keys: the prompt only lists
// the symbols of the keys held, and with more than two keys nothing.
TEST_F(PromptTest, PinyinModeListsTheSymbolsOfTheKeysTheDriverHolds) {
  set_symbols(gb("a ☆\r\nab ※\r\nabc ★\r\n"));
  set_memory("我们今天下午开会 ");
  szsj1.pinyin_mode = 1;
  const struct {
    const char* keys;
    int expected;
    Items listed;
  } cases[] = {
      {"a", 1, {"|☆"}},
      {"ab", 1, {"|※"}},
      {"abc", 0, {}},
      {"twn", 0, {}},  // no sentence search by code letters either
  };
  for (const auto& c : cases) {
    lumo = LUMO{};
    std::strcpy(lumo.keys, c.keys);
    lumo.key_count = static_cast<std::int64_t>(std::strlen(c.keys));
    clear_candidates();
    const char last = c.keys[std::strlen(c.keys) - 1];
    EXPECT_EQ(key(last), c.expected) << c.keys;
    EXPECT_EQ(items(), c.listed) << c.keys;
    EXPECT_EQ(lumo.key_count, static_cast<std::int64_t>(std::strlen(c.keys))) << c.keys << ": no key added";
  }
}

TEST_F(PromptTest, ALongShortTextWaitingForTheReplyIsNotOverwritten) {
  set_symbols(gb("a ☆\r\n"));
  std::memset(hzcbuf + 200, 'S', 900);
  hzcbuf[1100] = '\0';
  skeyout = 9;
  lumo.key_count = 0;
  EXPECT_EQ(key(' '), 0);
  EXPECT_EQ(std::string(hzcbuf + 200), std::string(900, 'S'));
  EXPECT_EQ(lumo.key_count, 0);
}

// The prompt keys through the key entry on the real data.
class PromptTyping : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    reset_window_double();
    // Symbols of the user: twelve for 'a', so that they fill two pages.
    std::string symbols;
    for (int i = 0; i < 12; ++i) symbols += "a " + utf8_to_gb("符") + static_cast<char>('A' + i) + "\r\n";
    write(data_file("lumozdfh.zvd"), symbols);
    ASSERT_TRUE(load_generated_data_in_wubi_mode()) << "generated data missing";
    setlumo1();
    krset();
    skna = 1;
    big5bz = 0;
    qvsrfstbz1 = 1;
    lmstrat1 = 0;
    std::memset(yjtjq, 0, sizeof yjtjq);
    DataBlockLock block(kCallerKeyEntry);
    ASSERT_TRUE(block);
    char* memory = block.get() + lmmem0.sentmem_off;
    std::memset(memory, 0, kSentenceMemorySize);
    const std::string remembered = utf8_to_gb("别的话 我们今天下午开会 ");
    std::memcpy(memory, remembered.data(), remembered.size());
    const char* table = block.get() + lmmem0.wbcode_off;
    for (const char* c : {"我", "们", "今"}) {
      const std::string g = utf8_to_gb(c);
      letters_ += static_cast<char>(Lmhzcode1(gb_code(static_cast<unsigned char>(g[0]), static_cast<unsigned char>(g[1])), table));
    }
  }

  static std::string type(const std::string& keys) {
    std::string committed;
    for (char c : keys) {
      std::uint16_t k = static_cast<unsigned char>(c);
      if (c == '\x1B') k = 0xFF1B;  // Escape
      if (c == '\x7F') k = 0xFFFF;  // Delete
      if (c == '\x0C') k = 0xFF56;  // Page Down
      if (c == '\x0B') k = 0xFF55;  // Page Up
      lumokey(k);
      committed += outstrbuf0;
    }
    return committed;
  }
  static void set_prompt(const char* utf8) { bounded_copy(lumo.pred_tail, sizeof lumo.pred_tail, utf8_to_gb(utf8)); }
  std::string letters_;
};

TEST_F(PromptTyping, PromptKeys) {
  struct Case {
    const char* name;
    const char* prompt;  // the prediction shown before ';'
    std::string keys;    // after ';'; "%" stands for the three code letters
    const char* committed;
    const char* shown;   // the shown page afterwards, when it matters
    int semicolon;       // fhbz afterwards
  } cases[] = {
      {"letters then Space take the characters typed for", "", "% ", "我们今", nullptr, 0},
      {"letters, '.', Space take the whole sentence", "", "%. ", "我们今天下午开会", nullptr, 0},
      {"letters then Escape drop everything", "", "%\x1B", "", "", 0},
      {"'.' commits the prediction", "今天下午开会", ".", "今天下午开会", nullptr, 0},
      {"',' twice, Space: the first two characters", "今天下午开会", ",, ", "今天", nullptr, 0},
      {"'.' without a prompt leaves the state", "", ".", "", nullptr, 0},
      {"one letter lists the user's symbols", "", "a", "", "符A 符B 符C ", 2},
      {"page down shows the next symbols", "", "a\x0C", "", "符D 符E 符F ", 2},
      {"page up returns", "", "a\x0C\x0B", "", "符A 符B 符C ", 2},
      {"a digit picks a symbol", "", "a3", "符C", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setlumo1();
    krset();
    skna = 1;
    fhbz = 0;
    szsj1.window_style = 2;  // three candidates a page
    szsj1.two_window_candidates = 0;
    set_prompt(c.prompt);
    std::string keys = c.keys;
    if (const auto at = keys.find('%'); at != std::string::npos) keys.replace(at, 1, letters_);
    EXPECT_EQ(type(";" + keys), c.committed);
    if (c.shown) {
      EXPECT_EQ(gb_to_utf8(lumo.page_texts), c.shown);
    }
    EXPECT_EQ(fhbz, c.semicolon);
  }
}

TEST_F(PromptTyping, DeleteThenFullStopForgetsThePromptedSentence) {
  set_prompt("我们今天下午开会");
  EXPECT_EQ(type(";\x7F."), "");
  DataBlockLock block(kCallerKeyEntry);
  ASSERT_TRUE(block);
  EXPECT_EQ(gb_to_utf8(std::string(block.get() + lmmem0.sentmem_off)), "别的话 ");
}

}  // namespace

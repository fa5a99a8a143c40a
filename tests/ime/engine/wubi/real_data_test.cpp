// The Wubi lookup on the full generated code table and phrase dictionary of
// the build tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/wubi/wubi_lookup.h"
#include "ime/engine/wubi/wubi_phrases.h"
#include "ime/engine/wubi/wubi_table.h"
#include "support/temp_home.h"
#include "support/window_double.h"

namespace {

// Runs the complete lookup on the generated table and dictionary and checks known characters and
// the order of the list. The lookup helper sets up the key state for one code, calls
// wubi_code_lookup and turns the candidate text into hint and text pairs in UTF-8. Tests then
// compare those with expected characters or with positions in the order list. Settings are fixed
// in SetUp after the data is loaded, and tests that need hints switch them on before the lookup.
class WubiRealDataTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    reset_window_double();
    if (!use_generated_data()) FAIL() << "no generated data in " << lmexepath;
    ASSERT_TRUE(load_generated_data_in_wubi_mode());
    // The settings that shape the list, whatever the shipped defaults say.
    szsj1.code_hints = 0;
    szsj1.all_gb18030_characters = 0;
    szsj1.duplicate_code_phrases = 0;
    // The value 2 turns automatic phrases off, so no phrase of that kind and no add-phrase item
    // appears.
    szsj1.auto_phrase = 2;
  }

  // The candidates of one code as "hint|text" in UTF-8.
  std::vector<std::string> lookup(const char* keys) {
    DataBlockLock block(kCallerKeyEntry);
    EXPECT_TRUE(block);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // above and the function leaves here.
    if (!block) return {};
    // The universal key is taken from the loaded table, so z works as a wildcard only once this is
    // set.
    help1 = block.get()[lmmem0.wbcode_off + kWbUniversalKeyAt];
    lumo = LUMO{};
    // strncpy adds no terminator after eight letters; the zeroed LUMO supplies it.
    std::strncpy(lumo.keys, keys, 8);
    lumo.key_count = static_cast<std::int64_t>(std::strlen(keys));
    clear_candidates();
    aazcbz1 = 0;
    wubi_code_lookup(block.get());
    std::vector<std::string> out;
    const std::string_view text = candidate_text();
    std::size_t offset = 0;
    CandidateItem item;
    while (next_candidate_item(text, offset, item)) {
      out.push_back(std::string(item.hint) + "|" + gb_to_utf8(std::string(item.text)));
    }
    // The counter and the text are kept separately, so the items read back must agree with hzcs.
    EXPECT_EQ(static_cast<std::size_t>(hzcs), out.size()) << keys;
    return out;
  }
};

TEST_F(WubiRealDataTest, FirstCandidates) {
  struct Case {
    const char* keys;
    const char* first;
  } cases[] = {{"wqiy", "你"}, {"vbg", "好"}, {"khk", "中"}, {"lgyi", "国"},
               {"a", "工"},    {"r", "的"},   {"ggll", "一"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::vector<std::string> found = lookup(c.keys);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0], std::string("|") + c.first);
  }
  // wqiy is also the code of a phrase, listed behind the character.
  const std::vector<std::string> wqiy = lookup("wqiy");
  ASSERT_GE(wqiy.size(), 2u);
  // One byte for the bar, as hints are off, and three UTF-8 bytes for each of the two characters.
  EXPECT_EQ(wqiy[1].size(), 1 + 6u) << wqiy[1] << " is a phrase of two characters";
}

// Position of a character in the GB2312 order list; -1 when absent.
int order_position(const std::string& utf8_character) {
  const std::string g = utf8_to_gb(utf8_character);
  DataBlockLock block(kCallerKeyEntry);
  const char* list = block.get() + lmmem0.gbchars_off;
  // Steps by whole characters, so bytes 4 and 5 are position 2. The i + 1 test keeps the second
  // byte inside the list.
  for (std::uint32_t i = 0; i + 1 < lmmem0.gbchars_len; i += 2) {
    if (list[i] == g[0] && list[i + 1] == g[1]) return static_cast<int>(i / 2);
  }
  return -1;
}

// The items split as hint and text.
std::pair<std::string, std::string> split(const std::string& item) {
  // Without a bar find gives npos, and both halves become the whole item.
  const std::size_t bar = item.find('|');
  return {item.substr(0, bar), item.substr(bar + 1)};
}

TEST_F(WubiRealDataTest, TwoKeyCodeWithHintsListsItsCharacterThenTheLookAheadInListOrder) {
  szsj1.code_hints = 1;
  const std::vector<std::string> found = lookup("wq");
  ASSERT_GE(found.size(), 5u);
  EXPECT_EQ(found[0], "wq|你");
  // Starts at -1 so that position 0 is accepted for the first item.
  int last = -1;
  for (std::size_t i = 1; i < found.size(); ++i) {
    SCOPED_TRACE(found[i]);
    const auto [hint, text] = split(found[i]);
    ASSERT_EQ(hint.size(), 3u);
    EXPECT_EQ(hint.substr(0, 2), "wq");
    EXPECT_NE(hint[2], 'z') << "the hint shows the real third letter";
    const int position = order_position(text);
    ASSERT_GE(position, 0);
    // A strict rise also rules out the same character appearing twice.
    EXPECT_GT(position, last) << "most used first";
    last = position;
  }
}

TEST_F(WubiRealDataTest, UniversalKey) {
  szsj1.code_hints = 1;
  const std::vector<std::string> found = lookup("wz");
  ASSERT_GT(found.size(), 10u);
  EXPECT_EQ(found[0], "wq|你");
  int last = -1;
  for (const std::string& item : found) {
    SCOPED_TRACE(item);
    const auto [hint, text] = split(item);
    // The look-ahead goes through the order list afresh, so its positions would not continue the
    // rise.
    if (hint.size() != 2) break;  // the look-ahead follows
    EXPECT_EQ(hint[0], 'w');
    EXPECT_NE(hint[1], 'z');
    const int position = order_position(text);
    // An absent character has position -1, which is never above last, so this check catches it
    // too.
    EXPECT_GT(position, last);
    last = position;
  }
  // The universal key alone offers the last committed text.
  bounded_copy(endbuf, sizeof endbuf, utf8_to_gb("你好"));
  EXPECT_EQ(lookup("z"), (std::vector<std::string>{"z|你好"}));
  endbuf[0] = '\0';
}

}  // namespace

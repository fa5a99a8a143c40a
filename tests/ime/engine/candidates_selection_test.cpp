// The candidate keys: selection by digit, label and Space (including the
// last candidates of a full page), the refused selection, Space and Enter
// on nothing, paging with the caps of each window style, BackSpace, Esc and
// the character-picking keys.
#include <string>
#include <vector>

#include "ime/engine/candidates_fixture.h"
#include "ime/engine/shared_state.h"

namespace {

// Drives the candidate keys through key1 and key2 and checks what each key commits, returns or
// leaves standing. Each test puts candidates and typed keys into the shared globals, lays out a
// page with fyhzcz, stores its count in lumo.page_count and then sends a key. The layout has to
// come first, because a selection key refers to a position on the shown page. Results are read
// back from lumo.out_text, the key and page counts, flags such as back1 and escbz, and the beep
// counter. Settings last for the whole test, so a loop over cases must set again whatever a former
// case changed.
class CandidateSelectionTest : public CandidatesTest {
 protected:
  // Shows the first page of these candidates for typed keys, as the
  // dispatcher does after a lookup.
  void show(const std::vector<std::string>& texts, const std::string& keys = "ab") {
    fill(texts);
    // Keys go in before the layout because style 3 pads the hint column to the number of typed
    // keys.
    type_keys(keys);
    fys = 0;
    lumo.page_count = fyhzcz(0, block_.data());
  }
  std::string committed() const { return lumo.out_text; }
};

// Twelve two-byte characters, 24 bytes. The seed is added to the lead byte, so seeds 0 to 9 give
// ten different phrases with lead bytes B0 to B9.
std::string long_phrase(int seed) {
  std::string text;
  for (int i = 0; i < 12; ++i) {
    text += static_cast<char>(0xB0 + seed);
    text += static_cast<char>(0xA1 + i);
  }
  return text;
}

TEST_F(CandidateSelectionTest, DigitsLabelsAndSpaceSelect) {
  const std::vector<std::string> texts = {kNi, kHao, kYi, kNiHao, kYi + kNi};
  struct Case {
    const char* name;
    std::uint16_t key;
    bool letter_labels;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"digit 1", '1', false, kNi},
      {"digit 3", '3', false, kYi},
      {"digit 5, last of the page", '5', false, kYi + kNi},
      {"label c", 'c', true, kYi},
      {"Space", ' ', false, kNi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show(texts);
    szbz10 = c.letter_labels ? 1 : 0;
    // show has already laid the page out with digit labels, so it is laid out again once szbz10
    // asks for letters; label c is then the third entry.
    if (c.letter_labels) lumo.page_count = fyhzcz(0, block_.data());
    EXPECT_EQ(key1(c.key, block_.data()), 0);
    EXPECT_EQ(committed(), c.expected);
    EXPECT_EQ(lumo.key_count, 0);
    EXPECT_EQ(lumo.page_count, 0);
  }
  EXPECT_EQ(beeps_heard(), 0);
}

TEST_F(CandidateSelectionTest, LateCandidatesOfAFullPageOfLongPhrasesAreSelectable) {
  // Ten phrases of 24 bytes: the ninth and tenth lie past byte 199 of the
  // page texts.
  szsj1.window_style = 3;
  std::vector<std::string> texts;
  // With its closing blank each phrase takes 25 bytes of the page texts, so the ninth starts at
  // byte 200 and the tenth at byte 225. Style 0 could not show this: its line stops at 36 bytes
  // and one entry here is already 27.
  for (int i = 0; i < 10; ++i) texts.push_back(long_phrase(i));
  for (const auto& [key, index] : std::vector<std::pair<std::uint16_t, int>>{{'9', 8}, {'0', 9}}) {
    show(texts);
    ASSERT_EQ(lumo.page_count, 10);
    EXPECT_EQ(key1(key, block_.data()), 0);
    EXPECT_EQ(committed(), texts[static_cast<std::size_t>(index)]);
  }
}

TEST_F(CandidateSelectionTest, SelectionBeyondThePageBeepsAndKeepsTheComposition) {
  // show does not reset the beep counter, so the expected number grows with each refused key.
  int expected_beeps = 0;
  for (std::uint16_t key : {'7', '0'}) {
    show({kNi, kHao, kYi, kNiHao, kYi + kNi});
    EXPECT_EQ(key1(key, block_.data()), 0);
    EXPECT_EQ(committed(), "");
    EXPECT_EQ(lumo.key_count, 2);
    EXPECT_EQ(lumo.page_count, 5);
    EXPECT_EQ(beeps_heard(), ++expected_beeps);
  }
  // selecthz itself ignores it silently.
  selecthz('8', block_.data());
  EXPECT_EQ(committed(), "");
  EXPECT_EQ(lumo.page_count, 5);
}

TEST_F(CandidateSelectionTest, SpaceSelectsTheSecondOnlyAfterFourKeys) {
  // The setting alone is not enough: "abcd" has four keys and takes the second candidate, while
  // "abc" still takes the first.
  szsj1.space_selects_second = 1;
  show({kNi, kHao, kYi}, "abcd");
  key1(' ', block_.data());
  EXPECT_EQ(committed(), kHao);
  show({kNi, kHao, kYi}, "abc");
  key1(' ', block_.data());
  EXPECT_EQ(committed(), kNi);
}

TEST_F(CandidateSelectionTest, SpaceOnNothingTypedFollowsTheWidthSettings) {
  struct Case {
    std::uint8_t english;
    std::uint8_t full_width;
    std::uint8_t chinese_space;
    std::string expected;
  };
  // Full width gives the GB wide blank A1 A1 with chinese_space on and two ASCII blanks with it
  // off. English mode overrides both and gives a single blank.
  const std::vector<Case> cases = {
      {0, 0, 1, " "},
      {0, 1, 1, "\xA1\xA1"},
      {0, 1, 0, "  "},
      {1, 1, 1, " "},
  };
  for (const Case& c : cases) {
    szsj1.english_mode = c.english;
    szsj1.full_width = c.full_width;
    szsj1.chinese_space = c.chinese_space;
    candidate_full_reset();
    EXPECT_EQ(key1(' ', block_.data()), 0);
    EXPECT_EQ(committed(), c.expected);
  }
}

// Unlike Space on nothing typed, which commits a blank, keys without a candidate commit nothing at
// all.
TEST_F(CandidateSelectionTest, SpaceWithoutCandidateDropsTheCompositionWithABeep) {
  clear_candidates();
  type_keys("ab");
  lumo.page_count = fyhzcz(0, block_.data());
  EXPECT_EQ(key1(' ', block_.data()), 0);
  EXPECT_EQ(committed(), "");
  EXPECT_EQ(lumo.key_count, 0);
  EXPECT_EQ(beeps_heard(), 1);
}

TEST_F(CandidateSelectionTest, ShiftedDigitsSelectWithWordChoiceTwo) {
  // With this value '#', the shifted 3, picks the third candidate, provided the page has more than
  // one.
  szsj22 = 2;
  show({kNi, kHao, kYi, kNiHao, kYi + kNi});
  EXPECT_EQ(key1('#', block_.data()), 0);
  EXPECT_EQ(committed(), kYi);
  EXPECT_EQ(cxtzbz, 1);
  // One candidate: '#' is punctuation, left to the dispatcher.
  show({kNi});
  EXPECT_EQ(key1('#', block_.data()), 1);
  EXPECT_EQ(cxtzbz, 0);
}

TEST_F(CandidateSelectionTest, PagingKeysKeepToTheCapOfEachWindowStyle) {
  struct Case {
    const char* name;
    std::uint8_t style;
    int downs;
    int expected_page;
  };
  // 25 one-character candidates.
  const std::vector<Case> cases = {
      {"style 3: ten a page, capped at page 2", 3, 5, 2},
      {"style 2 Wubi: capped at (25 - 1) / 3", 2, 12, 8},
      {"style 0: the layout shows the last page", 0, 6, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    szsj1.window_style = c.style;
    szsj1.two_window_candidates = 3;
    fill_characters(25);
    type_keys("ab");
    fys = 0;
    lumo.page_count = fyhzcz(0, block_.data());
    // There are more presses than pages, so the surplus ones must leave the page where it is. In
    // style 0 seven entries of 5 bytes fit a line, so 25 candidates make pages of 7, 7, 7 and 4,
    // and the last is page 3.
    for (int i = 0; i < c.downs; ++i) EXPECT_EQ(key1('=', block_.data()), 0);
    EXPECT_EQ(fys, c.expected_page);
    EXPECT_EQ(lumo.next_page, 0);
    EXPECT_GT(lumo.page_count, 0);
    // Back to the first page, and no further.
    for (int i = 0; i < c.downs + 3; ++i) EXPECT_EQ(key1('-', block_.data()), 0);
    EXPECT_EQ(fys, 0);
    EXPECT_EQ(lumo.prev_page, 0);
    EXPECT_EQ(page_items().front(), std::string({static_cast<char>(0xB0), static_cast<char>(0xA1)}));
  }
}

TEST_F(CandidateSelectionTest, SelectionAfterPagingTakesFromTheShownPage) {
  szsj1.window_style = 3;
  fill_characters(25);
  type_keys("ab");
  lumo.page_count = fyhzcz(0, block_.data());
  key1('"', block_.data());  // page down without the paging key's system code
  EXPECT_EQ(fys, 0);
  // The quote character and the page-down key share one code; sokey tells them apart, so the same
  // call now turns the page.
  sokey = 1;
  key1('"', block_.data());
  EXPECT_EQ(fys, 1);
  // Page 1 starts at candidate 10 (0-based), so digit 2 takes candidate 11, whose trail byte is A1
  // + 11.
  key1('2', block_.data());
  EXPECT_EQ(committed(), std::string({static_cast<char>(0xB0), static_cast<char>(0xA1 + 11)}));
}

TEST_F(CandidateSelectionTest, BackSpaceEscAndEnterInWubiMode) {
  show({kNi, kHao}, "abc");
  // A return of 1 asks the caller to go on with the shortened keys. When BackSpace removes the
  // only key nothing is left to look up, and the return is 0.
  EXPECT_EQ(key1(8, block_.data()), 1);  // the lookup runs again for "ab"
  EXPECT_EQ(std::string(lumo.keys), "ab");
  EXPECT_EQ(back1, 1);
  type_keys("a");
  EXPECT_EQ(key1(8, block_.data()), 0);
  EXPECT_EQ(lumo.key_count, 0);

  show({kNi, kHao});
  EXPECT_EQ(key1(27, block_.data()), 0);
  EXPECT_EQ(escbz, 1);
  EXPECT_EQ(lumo.key_count, 0);
  EXPECT_EQ(committed(), "");
  // One beep in total, for both BackSpaces and the Esc together.
  EXPECT_EQ(beeps_heard(), 1);
}

TEST_F(CandidateSelectionTest, EnterInPinyinCommitsTheShownTextOrTheKeys) {
  szsj1.pinyin_mode = 1;
  show({kNiHao}, "nihao");
  bounded_copy(pyouthz, sizeof pyouthz, "ni'hao");
  EXPECT_EQ(key1(13, block_.data()), 0);
  EXPECT_EQ(committed(), "ni'hao");
  show({kNiHao}, "nihao");
  // With pyouthz empty, Enter falls back to the raw typed keys.
  pyouthz[0] = '\0';
  key1(13, block_.data());
  EXPECT_EQ(committed(), "nihao");
}

TEST_F(CandidateSelectionTest, CharacterPickingKeysInFreeFormMode) {
  fywbbz = 1;
  struct Case {
    std::uint16_t key;
    std::string candidate;
    std::string expected;
  };
  // '[' takes the first character, ']' the last of a pair and the apostrophe the middle one of
  // three. On a single character ']' commits an empty text. A reference such as "&#13312;" counts
  // as one character although it is 8 bytes long.
  const std::vector<Case> cases = {
      {'[', kNiHao, kNi}, {']', kNiHao, kHao}, {'\'', kYi + kNiHao, kNi},
      {']', kNi, ""},     {'[', kNi, kNi},     {']', "&#13312;" + kNi, kNi},
  };
  for (const Case& c : cases) {
    show({c.candidate});
    EXPECT_EQ(key1(c.key, block_.data()), 0);
    EXPECT_EQ(committed(), c.expected);
  }
}

TEST_F(CandidateSelectionTest, PinyinCandidateKeys) {
  szsj1.pinyin_mode = 1;
  show({kNi, kHao, kNiHao}, "ni");
  // key2 returns 10 after a selection, 0 for a refused digit and 1 for a key it does not handle,
  // unlike key1, which returns 0 after a selection.
  EXPECT_EQ(key2('2', block_.data()), 10);
  EXPECT_EQ(committed(), kHao);
  show({kNi, kHao, kNiHao}, "ni");
  EXPECT_EQ(key2(' ', block_.data()), 10);
  EXPECT_EQ(committed(), kNi);
  show({kNi, kHao, kNiHao}, "ni");
  EXPECT_EQ(key2('9', block_.data()), 0);  // beyond the page: a beep
  EXPECT_EQ(key2('x', block_.data()), 1);
  EXPECT_EQ(beeps_heard(), 1);
}

TEST_F(CandidateSelectionTest, ExtensionACandidateBecomesAReference) {
  szsj1.window_style = 3;
  // The 16-bit Extension A codes are read from this place in the block, which must stay inside
  // kBlockSize.
  auto* list = reinterpret_cast<std::uint16_t*>(block_.data() + kUwbOffset + 0x5700);
  list[0] = 0x3400;
  list[1] = 0x3401;
  show({kNi, kHao, "99", "99"});
  // Marks the last two of the four candidates as Extension A. It is set after show, so the page is
  // laid out again to bring lm18hz1 up to date. Digit 4 is then the second of them, list[1], and
  // 0x3401 is 13313 in decimal.
  hz18 = 2;
  lumo.page_count = fyhzcz(0, block_.data());
  ASSERT_EQ(lm18hz1, 2);
  EXPECT_EQ(key1('4', block_.data()), 0);
  EXPECT_EQ(committed(), "&#13313;");
  EXPECT_EQ(hz18, 0);
}

TEST_F(CandidateSelectionTest, SpaceSendsALongShortText) {
  const std::uint32_t region = 0x8000;
  lmmem0.dwdw_off = region;
  lmmem0.dwdw_len = 64;
  // The first line with its CR LF is four bytes long, which matches dw1 = 4 below; the text starts
  // there and ends before the "$$".
  const std::string table = "dz\r\nsome long text$$rest";
  std::memcpy(block_.data() + region, table.data(), table.size());
  gbkbz = 1;
  dw1 = 4;
  EXPECT_EQ(key1(' ', block_.data()), 1);
  // Only this marker goes to out_text; the long text itself is left in hzcbuf from byte 200 on.
  EXPECT_EQ(committed(), "DWDW");
  EXPECT_EQ(skeyout, 9);
  EXPECT_EQ(std::string(hzcbuf + 200), "some long text");
  // SetUp does not reset skeyout and gbkbz, so they are put back here, or later tests in the same
  // process would inherit them.
  skeyout = 0;
  gbkbz = 0;
  dw1 = 0;
}

}  // namespace

// The short-text lookup of the numbers-and-short-texts state (by typed code)
// and of the soft keyboard's short-text page (by number), on a small table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ime/engine/candidates_fixture.h"
#include "ime/engine/digits/digit_input.h"
#include "ime/engine/shared_state.h"

namespace {

// The table's place in the fixture's block. One lookup function serves both uses: it leaves the
// preview at the start of hzcbuf and the full text kSlot bytes further on.
constexpr std::uint32_t kTableAt = 0x18000;
constexpr std::size_t kSlot = 200;

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

class ShortTexts : public CandidatesTest {
 protected:
  void SetUp() override {
    CandidatesTest::SetUp();
    // set_table() changes the global layout, so it is saved here and put back before the base
    // class tears down.
    saved_layout_ = lmmem0;
    first_text_ = gb("地址：") + " \n" + gb("省");
    long_text_ = gb("一二三四五六七八九十一二三四五六七八九十一二三四五");  // 50 bytes
    // One single-byte character in front puts every two-byte character at an odd offset, so a cut
    // after 40 bytes would split one.
    odd_text_ = "x" + long_text_;
    // Each entry is a line of eight '$', a line with the code, then the text up to the next
    // separator; "##" ends the table.
    table_ = "$$$$$$$$\r\nab\r\n" + first_text_ + "$$$$$$$$\r\nabc\r\n" + long_text_ +
             "$$$$$$$$\r\nxy\r\n" + odd_text_ + "$$$$$$$$\r\n##";
    set_table(table_);
  }
  void TearDown() override {
    lmmem0 = saved_layout_;
    CandidatesTest::TearDown();
  }

  // Only the new bytes are written, so the rest of a longer earlier table stays behind them and
  // dwdw_len alone marks the end.
  void set_table(const std::string& table) {
    std::memcpy(block_.data() + kTableAt, table.data(), table.size());
    lmmem0.dwdw_off = kTableAt;
    lmmem0.dwdw_len = static_cast<std::uint32_t>(table.size());
  }
  // A key with page number 0 searches by code; key 0 with a number selects by position.
  int type_key(char key) { return lmgbk3(static_cast<unsigned char>(key), 0, block_.data()); }
  int page(int number) { return lmgbk3(0, number, block_.data()); }
  static std::string slot() { return hzcbuf + kSlot; }
  std::size_t offset_of(const std::string& text) const { return table_.find(text); }

  LMMEM saved_layout_{};
  std::string first_text_;
  std::string long_text_;
  std::string odd_text_;
  std::string table_;
};

TEST_F(ShortTexts, ATypedCodeFindsItsTextWhole) {
  // A code must match in full, so the beginning of "ab" finds nothing, but the key stays in
  // lumo.keys for the next one.
  EXPECT_EQ(type_key('a'), 0) << "no code \"a\"";
  EXPECT_EQ(dw1, 0);
  EXPECT_EQ(type_key('b'), 1);
  EXPECT_STREQ(lumo.keys, "ab");
  EXPECT_EQ(pygbwz, 2);
  // Blanks and line ends of the text show as '_' in the candidate.
  EXPECT_EQ(std::string(hzcbuf), "0" + gb("地址：") + "__" + gb("省"));
  EXPECT_EQ(slot(), first_text_);
  // dw1 is the offset of the text itself from the start of the table, past the separator and code.
  EXPECT_EQ(dw1, static_cast<std::int32_t>(offset_of(gb("地址："))));

  EXPECT_EQ(type_key('c'), 1);
  EXPECT_EQ(std::string(hzcbuf), "0" + long_text_.substr(0, 40) + "\xA1\xAD\xA1\xAD")
      << "forty bytes and an ellipsis";
  EXPECT_EQ(slot(), long_text_);
  EXPECT_EQ(type_key('d'), 0) << "abcd is no code";
  EXPECT_EQ(dw1, 0);
  // A failed search also empties the slot, so the text found for "abc" cannot be used by mistake.
  EXPECT_EQ(slot(), "");
}

TEST_F(ShortTexts, ThePreviewIsCutOnACharacterBoundary) {
  type_key('x');
  ASSERT_EQ(type_key('y'), 1);
  // 'x' and nineteen characters fill 39 bytes. The next character would need bytes 40 and 41, so
  // it is left out whole.
  EXPECT_EQ(std::string(hzcbuf), "0x" + long_text_.substr(0, 38) + "\xA1\xAD\xA1\xAD");
  EXPECT_EQ(slot(), odd_text_);
}

TEST_F(ShortTexts, KeysANumberNeedsAreKept) {
  for (char key : std::string("2026-12-15")) EXPECT_EQ(type_key(key), 0);
  EXPECT_STREQ(lumo.keys, "2026-12-15");
  EXPECT_EQ(lumo.key_count, 10);
}

TEST_F(ShortTexts, PagesByNumber) {
  EXPECT_EQ(page(1), 1);
  EXPECT_EQ(slot(), first_text_);
  EXPECT_EQ(page(3), 3);
  EXPECT_EQ(slot(), odd_text_);
  // The result is the page number, not the text's: 4 comes back although text 3 is shown.
  EXPECT_EQ(page(4), 4) << "one past the last shows the last again";
  EXPECT_EQ(slot(), odd_text_);
  EXPECT_EQ(page(250), 3) << "paging back from the first lands on the last";
  EXPECT_EQ(slot(), odd_text_);
  EXPECT_EQ(page(9), 1) << "further on: the first";
  EXPECT_EQ(slot(), first_text_);
  // Paging fills only the slot and leaves no candidate or text offset.
  EXPECT_EQ(hzcbuf[0], '\0');
  EXPECT_EQ(dw1, 0);
}

TEST_F(ShortTexts, AnEmptyOrEndlessTableFindsNothing) {
  lmmem0.dwdw_len = 0;
  EXPECT_EQ(type_key('a'), 0);
  EXPECT_EQ(page(1), 0);
  // A table without separators or end mark: nothing is read past its length.
  set_table(std::string("ab\r\nno separator before the code"));
  // The tail of the longer table from SetUp, with its separators and codes, still lies behind this
  // one, so reading too far would find a text.
  EXPECT_EQ(page(1), 0);
  EXPECT_EQ(type_key('b'), 0);
}

}  // namespace

// The content pages and the hand-over places, as tables on a small private
// block: paging (adddelfuhym), the emoji table (getbqfhstr), the symbol
// entries, the short texts by number and by code (lmgbk3), and the big
// keyboard's lanes and their picks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/digits/digit_input.h"
#include "ime/softkey/softkey_lanes.h"
#include "ime/engine/softkey_pages.h"
#include "softkey_fixture.h"  // RECT comparison

namespace {

// Runs the page content code on a private block of 0x20000 bytes, which setsrfbuf hands over and
// whose tables are found through the offsets in lmmem0. The put helpers write entries into the
// soft-key region and set_short_texts installs a text table; the functions under test read them
// through block() and answer in hzcbuf, in the caller's buffer or by value. The lane tests work
// from plain strings and a measuring function, so their boxes can be worked out by hand.
constexpr std::uint32_t kSoftKeyAt = 0x10000;
constexpr std::uint32_t kSoftKeyLen = 8000;
// The soft-key region ends at 0x10000 + 8000 = 0x11F40, so the two tables cannot overlap.
constexpr std::uint32_t kShortTextsAt = 0x14000;

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }

class SoftKeyPages : public ::testing::Test {
 protected:
  void SetUp() override {
    layout_ = lmmem0;
    settings_ = szsj1;
    page_ = skna;
    lumo = LUMO{};
    // Sized before its address is handed out, since a later resize could move the bytes.
    block_.assign(0x20000, '\0');
    setsrfbuf(block_.data());
    lmmem0.softkey_off = kSoftKeyAt;
    lmmem0.softkey_len = kSoftKeyLen;
  }
  void TearDown() override {
    // Withdraws the pointer while block_ still exists; the vector is freed with the fixture
    // object.
    setsrfbuf(nullptr);
    lmmem0 = layout_;
    szsj1 = settings_;
    skna = page_;
  }

  char* region() { return block_.data() + kSoftKeyAt; }
  void put_u32(std::size_t at, std::uint32_t v) { std::memcpy(region() + at, &v, 4); }
  void put_u16(std::size_t at, std::uint16_t v) { std::memcpy(region() + at, &v, 2); }
  // Offset and length are set together, so the length always matches the table just copied. The
  // table has to fit in the 0xC000 bytes up to the block's end.
  void set_short_texts(const std::string& table) {
    std::memcpy(block_.data() + kShortTextsAt, table.data(), table.size());
    lmmem0.dwdw_off = kShortTextsAt;
    lmmem0.dwdw_len = static_cast<std::uint32_t>(table.size());
  }
  char* block() { return block_.data(); }

  std::vector<char> block_;
  LMMEM layout_{};
  SZSJ settings_{};
  int page_ = 0;
};

// Direction 1 goes forward and 0 back, wrapping at 31 for emoji, 250 for short texts and 12 for
// symbols. The letters page keeps its number, yet the marker is set there as well.
TEST_F(SoftKeyPages, PagingWrapsByPageKind) {
  struct Case {
    int kind, page, direction, expected;
  } cases[] = {
      {kPageEmoji, 31, 1, 1},    {kPageEmoji, 1, 0, 31},       {kPageEmoji, 20, 1, 21},
      {kPageShortTexts, 250, 1, 1}, {kPageShortTexts, 1, 0, 250}, {kPageSymbols, 12, 1, 1},
      {kPageSymbols, 1, 0, 12},  {kPageSymbols, 5, 0, 4},      {kPageLetters, 5, 1, 5},
  };
  for (const Case& c : cases) {
    skna = c.kind;
    szsj1.softkey_symbol_page = static_cast<std::uint8_t>(c.page);
    szsj1.state_marker = kMarkerLoaded;
    adddelfuhym(c.direction);
    EXPECT_EQ(szsj1.softkey_symbol_page, c.expected) << "kind " << c.kind << " page " << c.page;
    EXPECT_EQ(szsj1.state_marker, kMarkerChanged) << "the page is saved with the settings";
  }
}

TEST_F(SoftKeyPages, EmojiByPageAndIndex) {
  // Page p, index k at 2000 + 4 (40 p + k - 29).
  put_u32(2000 + 4 * (40 * 1 + 1 - 29), 0x1F600);
  // Page 1, index 2 is at 2000 + 4 * 13 = 2052. The last entry, page 31, index 40, is at 2000 + 4
  // * 1251 = 7004, still inside the 8000 bytes.
  put_u32(2000 + 4 * (40 * 1 + 2 - 29), 0x263A);
  put_u32(2000 + 4 * (40 * 31 + 40 - 29), 0x1F44D);
  // Pages 0 and 32 are read as page 1, and index 51 as index 1. An entry of 0 gives code 0 and an
  // empty string.
  struct Case {
    int page, index;
    std::uint32_t code;
    const char* utf8;
    bool wide;  // stored as 32 bits
  } cases[] = {
      {1, 1, 0x1F600, "\U0001F600", true}, {1, 2, 0x263A, "\u263A", false}, {31, 40, 0x1F44D, "\U0001F44D", true},
      {0, 1, 0x1F600, "\U0001F600", true}, {32, 2, 0x263A, "\u263A", false}, {1, 51, 0x1F600, "\U0001F600", true},
      {2, 5, 0, "", false},
  };
  for (const Case& c : cases) {
    char out[200];
    // Filling with x shows that the terminator and the cleared bytes are written by the call
    // itself.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(getbqfhstr(c.page, c.index, out, block()), static_cast<int>(c.code)) << c.page << "/" << c.index;
    EXPECT_STREQ(out, c.utf8) << c.page << "/" << c.index;
    std::uint32_t stored = 0;
    std::memcpy(&stored, out + kEmojiCodeAt, c.wide ? 4 : 2);
    EXPECT_EQ(stored, c.code);
    if (!c.wide) {
      EXPECT_EQ(out[kEmojiCodeAt + 2], 0) << "16 bits, the rest cleared";
    }
  }
  // No region: nothing, and the output cleared.
  lmmem0.softkey_off = 0;
  char out[200];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(getbqfhstr(1, 1, out, block()), 0);
  EXPECT_EQ(out[0], '\0');
}

TEST_F(SoftKeyPages, SymbolEntries) {
  // An entry is at 232 + 80 * (page - 1) + 2 * position, so page 3 starts at 392 and page 11 at
  // 1032. The same value 0x0041 reads as a plain letter on page 3 and as a numeric reference on
  // page 11, which is why symbol_entry_text needs the offset besides the entry.
  put_u16(symbol_entry_offset(3, 0), 0x0041);
  put_u16(symbol_entry_offset(11, 0), 0x0041);
  put_u16(symbol_entry_offset(1, 5), 0xA1A1);
  struct Case {
    int page, position;
    std::uint16_t entry;
    std::string text;
  } cases[] = {
      {3, 0, 0x0041, "A"},
      {11, 0, 0x0041, "&#65;"},
      {1, 5, 0xA1A1, "\xA1\xA1"},
  };
  for (const Case& c : cases) {
    const std::uint16_t entry = symbol_entry(block(), c.page, c.position);
    EXPECT_EQ(entry, c.entry);
    EXPECT_EQ(symbol_entry_text(entry, symbol_entry_offset(c.page, c.position)), c.text);
  }
  EXPECT_EQ(symbol_entry_offset(1, 0), 232u);
  EXPECT_EQ(symbol_entry_offset(12, 39), 232u + 11 * 80 + 78);
  EXPECT_EQ(symbol_entry_text(0x2041, 300), "A") << "a high byte of 0x20 is no character";
  // The low byte comes first in the text: 0x2141 gives 0x41, then 0x21.
  EXPECT_EQ(symbol_entry_text(0x2141, 300), "A\x21");
  EXPECT_EQ(symbol_entry(block(), 13, 0), 0) << "no page 13";
  EXPECT_EQ(symbol_entry(block(), 1, 40), 0) << "no position 40";
}

TEST_F(SoftKeyPages, ShortTextsByNumberAndByCode) {
  set_short_texts("$$$$\r\nab\r\n" + gb("第一") + "$$$$\r\ncd\r\n" + gb("第二") + "$$$$\r\n##");
  // With two entries, 3 is kept as the number but shows the last text, 4 goes back to the first,
  // and 250, reached by paging back from page 1, becomes 2, the number of the last entry.
  struct Case {
    int number, shown;
    const char* text;
  } cases[] = {{1, 1, "第一"}, {2, 2, "第二"}, {3, 3, "第二"}, {4, 1, "第一"}, {250, 2, "第二"}};
  for (const Case& c : cases) {
    EXPECT_EQ(lmgbk3(0, c.number, block()), c.shown) << c.number;
    EXPECT_EQ(std::string(hzcbuf + kShortTextSlotAt), gb(c.text)) << c.number;
  }
  // The code is gathered over several calls, so the count must be 0 for a to be its first key. A
  // second argument of 0 selects the search by code.
  lumo.key_count = 0;
  EXPECT_EQ(lmgbk3('a', 0, block()), 0) << "a alone is no code";
  EXPECT_EQ(lmgbk3('b', 0, block()), 1);
  EXPECT_EQ(std::string(hzcbuf), "0" + gb("第一"));
}

TEST_F(SoftKeyPages, CodesMustEndAtTheirLineBreak) {
  // The first table has a blank before the line break and the second has no break after the code;
  // neither may match ab.
  for (const std::string& table : {"$$$$\r\nab \r\n" + gb("文字") + "$$$$\r\n##", "$$$$\r\nab" + gb("文字") + "$$$$\r\n##"}) {
    set_short_texts(table);
    lumo = LUMO{};
    lmgbk3('a', 0, block());
    EXPECT_EQ(lmgbk3('b', 0, block()), 0);
  }
}

TEST_F(SoftKeyPages, ALongShortTextIsShownByItsBeginning) {
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += gb("字");
  set_short_texts("$$$$\r\nab\r\n" + sixty + "$$$$\r\n##");
  lmgbk3('a', 0, block());
  ASSERT_EQ(lmgbk3('b', 0, block()), 1);
  // The 60 characters are 120 bytes, of which the first 40, or 20 characters, are shown, followed
  // by a four-byte ellipsis.
  EXPECT_EQ(std::string(hzcbuf), "0" + sixty.substr(0, 40) + "\xA1\xAD\xA1\xAD");
}

TEST_F(SoftKeyPages, TheFirstEntrySlotEndsBeforeTheLanePick) {
  std::string long_first;
  for (int i = 0; i < 300; ++i) long_first += gb("长");
  set_short_texts("$$$$\r\nab\r\n" + long_first + "$$$$\r\ncd\r\n" + gb("短") + "$$$$\r\n##");
  // Stored before the lookup, because both write into hzcbuf and the lookup's copy of the first
  // entry, 600 bytes long, would reach the pick if it were not cut.
  ASSERT_TRUE(store_lane_pick(gb("你好")));
  // Six bytes are the marker, two characters of two bytes and a NUL.
  const std::string pick(hzcbuf + kSoftKeyStoredTextAt, 6);
  EXPECT_EQ(lmgbk3(0, 9, block()), 1) << "an unknown number shows the first entry";
  EXPECT_EQ(std::string(hzcbuf + kSoftKeyStoredTextAt, 6), pick) << "the lane pick survives";
  const std::string first(hzcbuf + kFirstShortTextSlotAt);
  EXPECT_LT(first.size(), kFirstShortTextSlotSize);
  EXPECT_EQ(first.size() % 2, 0u) << "cut between characters";
  EXPECT_EQ(first, long_first.substr(0, first.size()));
  EXPECT_EQ(std::string(hzcbuf + kShortTextSlotAt), long_first) << "the page shows the whole first entry";
}

// Measures 6 pixels a byte, so a two-byte character is 12 wide.
int six_per_byte(std::string_view text) { return 6 * static_cast<int>(text.size()); }

TEST_F(SoftKeyPages, CandidateLaneBoxes) {
  const RECT lane{46, 46, 456, 90};
  // 1:ab is 4 bytes: 24 + 15 = 39, widened to 504 / 13 = 38: stays 39.
  std::vector<LaneBox> boxes = candidate_lane_boxes("1:ab 2:c  3:xyzxyzxyzxyz", "", lane, 504, six_per_byte);
  ASSERT_EQ(boxes.size(), 3u);
  // The box starts 1 pixel inside the lane's left edge and 3 below its top. It ends at 46 + 39 - 1
  // = 84, and the next entry is counted from 85.
  EXPECT_EQ(boxes[0].box, (RECT{47, 49, 84, 87}));
  EXPECT_EQ(boxes[0].text, "1:ab");
  EXPECT_EQ(boxes[1].box.left, 86) << "3 bytes: 33, widened to 38";
  EXPECT_EQ(boxes[1].box.right, 85 + 38 - 1);
  EXPECT_EQ(boxes[2].text, "3:xyzxyzxyzxyz");
  EXPECT_TRUE(boxes[2].drawn);

  // The walk stops behind the box that passes the lane's end + 9.
  std::string line;
  // Nine bytes make an entry 54 + 15 = 69 wide. Six of them end at 46 + 6 * 69 - 1 = 459, within
  // the limit of 465; the seventh would end at 528 and comes back as not drawn.
  for (int i = 0; i < 15; ++i) line += "1:abcdefg ";
  boxes = candidate_lane_boxes(line, "", lane, 504, six_per_byte);
  ASSERT_FALSE(boxes.empty());
  EXPECT_FALSE(boxes.back().drawn);
  for (std::size_t i = 0; i + 1 < boxes.size(); ++i) EXPECT_TRUE(boxes[i].drawn);
  EXPECT_LE(boxes[boxes.size() - 2].box.right, lane.right + 9);

  // Predictions: entries beginning with the pending character are left out.
  const std::string pending = gb("天气");
  boxes = candidate_lane_boxes(gb("天") + " " + gb("地") + " " + gb("天上"), pending, lane, 504, six_per_byte);
  // Just the first pending character, 天, is compared, so both 天 and 天上 drop out although neither
  // begins with 天气.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, gb("地"));
}

TEST_F(SoftKeyPages, TopLaneBoxes) {
  const RECT lane{2, 4, 501, 42};
  std::vector<LaneBox> boxes = composition_lane_boxes("ab", gb("天气很好"), lane, six_per_byte);
  ASSERT_EQ(boxes.size(), 6u) << "the keys, four characters and the rest";
  // The keys take 2 * 6 + 4 = 16 pixels from x 7. Four characters of 12 follow from 23 to 71, and
  // the last box takes the rest of the lane, so character n is box n.
  EXPECT_EQ(boxes[0].box, (RECT{7, 6, 23, 40}));
  EXPECT_EQ(boxes[1].box, (RECT{23, 6, 35, 40}));
  EXPECT_EQ(boxes[4].text, gb("好"));
  EXPECT_EQ(boxes[5].box, (RECT{71, 6, 501, 40}));
  // Characters that would pass the lane's end are left out.
  std::string many;
  for (int i = 0; i < 100; ++i) many += gb("字");
  boxes = composition_lane_boxes("", many, lane, six_per_byte);
  // With no keys the first box is 4 wide and ends at 11. Then (501 - 11) / 12 = 40 characters fit,
  // which makes 42 boxes with the keys and the rest.
  EXPECT_EQ(boxes.size(), 1u + (501 - 11) / 12 + 1);
  EXPECT_LE(boxes[boxes.size() - 2].box.right, lane.right);

  boxes = symbol_lane_boxes("1234567890.", RECT{41, 4, 460, 42});
  ASSERT_EQ(boxes.size(), 12u);
  EXPECT_EQ(boxes[0].box, (RECT{46, 6, 83, 40})) << "(419 - 4) / 11 = 37 wide";
  EXPECT_EQ(boxes[10].text, ".");
}

TEST_F(SoftKeyPages, CompositionLanePicks) {
  const std::string sentence = "9" + gb("今天天气很好");  // marker byte, then the sentence
  const std::string pending = gb("天气很好");               // two characters typed
  // The sentence has six characters and the pending part four, so two are already typed. When
  // typed is true the pick keeps those two and adds box more: box 3 gives five characters.
  // Otherwise it takes box characters of the pending part, and 9 is limited to the four there are.
  struct Case {
    bool typed;
    int box;
    const char* pick;
  } cases[] = {
      {true, 3, "今天天气很"}, {true, 1, "今天天"}, {false, 2, "天气"}, {false, 9, "天气很好"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(composition_lane_pick(sentence, pending, c.typed, c.box), gb(c.pick)) << c.box;
  }
}

TEST_F(SoftKeyPages, ALongLanePickIsCutOnACharacterBoundary) {
  std::string long_pick = "x";
  for (int i = 0; i < 40; ++i) long_pick += gb("字");  // 81 bytes
  ASSERT_TRUE(store_lane_pick(long_pick));
  const char* slot = hzcbuf + kSoftKeyStoredTextAt;
  EXPECT_EQ(slot[0], '9');
  const std::string kept(slot + 1);
  // The leading x is one byte and 23 whole characters are 46, which makes 47; a 48th byte would be
  // half a character.
  EXPECT_EQ(kept.size(), 47u) << "48 bytes would split a character";
  EXPECT_EQ(kept, long_pick.substr(0, 47));
  EXPECT_EQ(slot[1 + kept.size() + 1], '\0') << "two NULs";
  // A shorter pick replaces the long one, and its terminator must hide what is left of that.
  ASSERT_TRUE(store_lane_pick(","));
  EXPECT_STREQ(slot, "9,");
}

}  // namespace

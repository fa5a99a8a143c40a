// Packing of the stroke and two-letter code tables over the GBK grid.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/strokes/stroke_tables.h"

namespace {

using namespace strokes;

// Checks the steps that turn dictionary rows into a lookup table with two bytes per GBK grid
// position. Stroke letters pack into three bits each and two-letter codes into one byte each, so
// either fits a 16-bit value. choose_stroke_orders settles on one order per character beforehand,
// and grid_table places values by lead and trail byte for grid_entry to read back.
TEST(StrokeTables, PacksTheFirstFiveStrokes) {
  // The first stroke takes the lowest three bits, with h, s, p, n, z as 1 to 5. So hspn gives 1 +
  // 16 + 192 + 2048 = 2257, and five strokes fill bits 0 to 14.
  struct Case {
    const char* letters;
    std::optional<std::uint16_t> packed;
    const char* digits;
  } cases[] = {
      {"hspn", 1 | 2 << 3 | 3 << 6 | 4 << 9, "1234"},  // 木
      {"h", 1, "1"},
      {"zzzzzzz", 5 * (1 + (1 << 3) + (1 << 6) + (1 << 9) + (1 << 12)), "55555"},  // only five kept
      {"", std::nullopt, ""},
      {"hsx", std::nullopt, ""},  // not a stroke letter
      {"HSP", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pack_strokes(c.letters), c.packed) << c.letters;
    if (c.packed) {
      EXPECT_EQ(stroke_digits(*c.packed), c.digits) << c.letters;
    }
  }
  // Late strokes beyond the fifth must not spill into the top bit.
  EXPECT_EQ(*pack_strokes("zzzzzzzzzz") >> 15, 0);
}

TEST(StrokeTables, LastValidRowWinsAndTheStandInIsDropped) {
  std::vector<DictEntry> rows = {
      {"必", "nznnp", 0, false, ""}, {"必", "nznpn", 0, false, ""},  // mainland order listed last
      {"木", "hspn", 0, false, ""},  {"木", "hsxx", 0, false, ""},    // a broken later row
      {"中国", "szhs", 0, false, ""},                                  // not one character
  };
  // The same sequence for more characters than kFillerSharedBy marks a stand-in,
  // whether it comes before or after a character's real order.
  const std::string filler = "szhhhshspnhszs";
  rows.push_back({"艳", filler, 0, false, ""});
  rows.push_back({"艳", "hhhspzzshz", 0, false, ""});
  rows.push_back({"丰", "hhhs", 0, false, ""});
  rows.push_back({"丰", filler, 0, false, ""});
  // With 艳 and 丰 the filler now belongs to kFillerSharedBy + 2 characters, which puts it over the
  // limit.
  for (std::size_t i = 0; i < kFillerSharedBy; ++i)
    rows.push_back({code_point_to_utf8(0x4E00 + 0x1000 + static_cast<std::uint32_t>(i)), filler, 0, false, ""});

  const auto orders = choose_stroke_orders(rows);
  EXPECT_EQ(orders.at("必"), "nznpn");
  // The later row hsxx holds a letter that is no stroke, so the earlier valid row stands.
  EXPECT_EQ(orders.at("木"), "hspn");
  EXPECT_EQ(orders.count("中国"), 0u);
  EXPECT_EQ(orders.at("艳"), "hhhspzzshz");
  EXPECT_EQ(orders.at("丰"), "hhhs");
  // This character has filler rows and nothing else, so it gets no order at all.
  EXPECT_EQ(orders.count(code_point_to_utf8(0x5E00)), 0u);
}

TEST(StrokeTables, TwoLetterCodesStoreLettersLess0x40) {
  // Undoes the packing: the first letter sits in the low byte, and a zero byte means no letter.
  const auto letters = [](std::uint16_t v) {
    std::string s;
    for (unsigned b : {static_cast<unsigned>(v & 0xFF), static_cast<unsigned>(v >> 8)})
      if (b) s += static_cast<char>(b + 0x40);
    return s;
  };
  EXPECT_EQ(pack_two_letter_code("wqiy"), ('w' - 0x40) | ('q' - 0x40) << 8);
  EXPECT_EQ(letters(pack_two_letter_code("wqiy")), "wq");
  EXPECT_EQ(letters(pack_two_letter_code("vbg")), "vb");
  EXPECT_EQ(letters(pack_two_letter_code("a")), "a");
  EXPECT_EQ(pack_two_letter_code(""), 0);
  EXPECT_EQ(pack_two_letter_code("Ab"), 0);
  // A bad second character costs just that letter, while a bad first one, as in Ab, empties the
  // code.
  EXPECT_EQ(letters(pack_two_letter_code("a;")), "a");
}

TEST(StrokeTables, GridTableHoldsEachCharacterAtItsGbkIndex) {
  const GbChar ah = make_gb(0xB0, 0xA1);     // 啊
  const GbChar first = make_gb(0x81, 0x40);  // first grid position
  const GbChar last = make_gb(0xFE, 0xFE);
  const GbChar no_char = make_gb(0x81, 0x7F);
  const std::string table = grid_table({{ah, 0x1234}, {first, 0x0102}, {last, 0xABCD}, {no_char, 7}});
  ASSERT_EQ(table.size(), 48132u);
  // 47 rows of 191 positions plus 97 gives position 9074, so the entry starts at byte 18148.
  const std::size_t at = 2 * static_cast<std::size_t>((0xB0 - 0x81) * 191 + (0xA1 - 0x40));
  // Entries are stored low byte first.
  EXPECT_EQ(static_cast<unsigned char>(table[at]), 0x34);
  EXPECT_EQ(static_cast<unsigned char>(table[at + 1]), 0x12);
  EXPECT_EQ(static_cast<unsigned char>(table[0]), 0x02);
  EXPECT_EQ(static_cast<unsigned char>(table[table.size() - 1]), 0xAB);
  EXPECT_EQ(grid_entry(table, ah), 0x1234);
  EXPECT_EQ(grid_entry(table, make_gb(0xB0, 0xA2)), 0);
  EXPECT_EQ(grid_entry(table, no_char), 0);
  std::size_t nonzero = 0;
  for (char c : table) nonzero += c != 0;
  // Three characters with two nonzero bytes each make six; a stored 7 for the position without a
  // character would make it seven.
  EXPECT_EQ(nonzero, 6u) << "the position without a character stays empty";
}

}  // namespace

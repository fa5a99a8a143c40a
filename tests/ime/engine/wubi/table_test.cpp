// The code table: packed codes, key letters and key-name characters.
#include <gtest/gtest.h>

#include <cstring>

#include "ime/engine/wubi/wubi_table.h"
#include "ime/engine/wubi/wubi_fixture.h"

namespace {

using WubiTableTest = WubiFixture;

TEST_F(WubiTableTest, EntryOffsetAndPackedIndexes) {
  const unsigned char* entry = wb_code_entry(gb_code(0xB0, 0xA1), table());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry - reinterpret_cast<const unsigned char*>(table()), 27478);

  unsigned char* e = const_cast<unsigned char*>(entry);
  e[0] = 0xE5;
  e[1] = 0x8B;
  e[2] = 0x49;
  int indexes[4];
  wb_code_indexes(e, indexes);
  EXPECT_EQ(indexes[0], 11);
  EXPECT_EQ(indexes[1], 2);
  EXPECT_EQ(indexes[2], 26);
  EXPECT_EQ(indexes[3], 9);
  // All three flags: the shortest listed length is 2; index 26 lies beyond
  // the 25 letters and reads as 0.
  EXPECT_EQ(Lmhzcode(gb_code(0xB0, 0xA1), 0, table()), 2);
  EXPECT_STREQ(hzjm, "kb");
  EXPECT_EQ(Lmhzcode(gb_code(0xB0, 0xA1), 9, table()), 2);
  EXPECT_EQ(hzjm[0], 'k');
  EXPECT_EQ(hzjm[1], 'b');
  EXPECT_EQ(hzjm[2], 0);
  EXPECT_EQ(hzjm[3], 'i');
  EXPECT_EQ(Lmhzcode1(gb_code(0xB0, 0xA1), table()), 'k');
}

TEST_F(WubiTableTest, CodeLengthsAndLetters) {
  struct Case {
    const char* character;
    const char* code;
    unsigned char flags;
    int length;
    const char* letters;
  } cases[] = {
      {"你", "wqiy", 0x80, 4, "wqiy"},
      {"的", "rqyy", 0xE0, 2, "rq"},
      {"中", "khk", 0x40 | 0x80, 3, "khk"},
      {"国", "lgyi", 0x00, 0, "l"},  // no flag: only the first letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    set_code(c.character, c.code, c.flags);
    EXPECT_EQ(Lmhzcode(code_of(gb(c.character)), 0, table()), c.length);
    EXPECT_STREQ(hzjm, c.letters);
    EXPECT_EQ(Lmhzcode1(code_of(gb(c.character)), table()), static_cast<unsigned char>(c.code[0]));
  }
}

TEST_F(WubiTableTest, KeyNameCharacters) {
  set_code("工", "aaaa", 0xE0);
  const std::uint16_t gong = code_of(gb("工"));
  EXPECT_EQ(Lmhzcode(gong, 1, table()), 1);
  EXPECT_STREQ(hzjm, "a");
  EXPECT_EQ(Lmhzcode(gong, 9, table()), 2);
  EXPECT_EQ(std::string(hzjm, 4), "aaaa");
  EXPECT_EQ(hzjm[4], 'a');
  EXPECT_EQ(Lmhzcode(gong, 0, table()), 2);

  EXPECT_EQ(bcharword('b', table()), code_of(gb("了")));
  EXPECT_EQ(bwordints(code_of(gb("了")), table()), 1);
  EXPECT_EQ(bwordints(code_of(gb("你")), table()), 255);
  EXPECT_EQ(bcharword('z', table()), 0);  // the universal key is no code letter
}

TEST_F(WubiTableTest, KeyLetterIndexes) {
  EXPECT_EQ(bcharints('a', table()), 0);
  EXPECT_EQ(bcharints('y', table()), 24);
  EXPECT_EQ(bcharints('z', table()), 255);
  EXPECT_EQ(bcharints(';', table()), 255);
  EXPECT_EQ(bcharints('C', table()), 2);
  szsj1.uppercase_letters = 1;
  EXPECT_EQ(bcharints('C', table()), 255);

  EXPECT_EQ(bintschar(0, table()), ' ');
  EXPECT_EQ(bintschar(-3, table()), ' ');
  EXPECT_EQ(bintschar(1, table()), 'a');
  EXPECT_EQ(bintschar(25, table()), 'y');
  EXPECT_EQ(bintschar(26, table()), 0);
  EXPECT_EQ(bintschar(3, nullptr), 0);
  EXPECT_EQ(bwordints(gb_code(0xB9, 0xA4), nullptr), 0);
  // A letter count beyond what five bits can name is held to 31, so the
  // reads stay inside the key table.
  table()[10] = static_cast<char>(200);
  EXPECT_EQ(bintschar(40, table()), 0);
}

TEST_F(WubiTableTest, CharactersOutsideGbkReadNoCode) {
  // Fill the code bytes around the grid so that a stray read would show.
  struct Case {
    unsigned char lead, trail;
    int length;
    unsigned char first;
  } cases[] = {
      {0x41, 0x42, 0, 0},     // ASCII
      {0x80, 0x50, 0, 0},     // lead 0x80
      {0xB0, 0x3F, 0, 0},     // trail below 0x40
      {0xB0, 0x7F, 0, 0},     // trail 0x7F: no GBK code
      {0xFF, 0xA1, 0, 0},     // lead 0xFF: past the table
      {0xB0, 0xFF, 0, 0},     // trail 0xFF
      {0x10, 0xA1, 0, 0xFF},  // control bytes give 0xFF for the first letter
      {0xB0, 0x05, 0, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.lead) << " " << int(c.trail));
    EXPECT_EQ(wb_code_entry(gb_code(c.lead, c.trail), table()), nullptr);
    hzjm[0] = 'x';
    EXPECT_EQ(Lmhzcode(gb_code(c.lead, c.trail), 0, table()), c.length);
    EXPECT_EQ(hzjm[0], 0);
    EXPECT_EQ(Lmhzcode1(gb_code(c.lead, c.trail), table()), c.first);
  }
}

}  // namespace

#include "common/pinyin_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/datablock_layout.h"
#include "common/settings.h"
#include "support/temp_home.h"

namespace {

// A key table: a 48-byte header, then one line per final: its spelling, a
// blank and its code (the last byte of the line).
std::string key_table() {
  std::string header = "final spellings and codes";
  header.resize(46, '-');
  return header + "\r\n" +
         "ang h\r\nuang 1\r\nan j\r\ning 7\r\nv 5\r\niu q\r\nei z\r\nong 4\r\nao k\r\nai l\r\no o\r\n";
}

// A layout's key file: the ch/sh/zh keys in the header, a run of '*', then
// one line per final code: the code and its key.
std::string key_file(char ch, char sh, char zh, const std::string& lines) {
  return std::string("ch=") + ch + " sh=" + sh + " zh=" + zh + "\r\n*****\r\n" + lines;
}

// Finals of the layout used for the key records below; 'k' carries three.
constexpr char kRecordLayout[] = "hh\r\n1d\r\njj\r\n7;\r\n5v\r\nqq\r\nzw\r\n4s\r\nkk\r\nlk\r\nok\r\n";

class PinyinTablesTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    lmsetszsj0(0);
    szsj1.state_marker = kMarkerLoaded;
    lmmem0 = LMMEM{};
    block_.assign(getmemlong() + kSpareEndSize, '\0');
    std::memset(smb, 0, sizeof smb);
    std::memset(mhymb, 0, sizeof mhymb);
    vym = 0;
    write(install_file("lmpykey0.txt"), key_table());
  }
  void TearDown() override {
    lmsetszsj0(0);
    lmmem0 = LMMEM{};
    TempHome::TearDown();
  }

  char* base() { return block_.data(); }
  char* pinyin() { return base() + lmmem0.pinyin_off; }
  char* records() { return base() + lmmem0.softkey_off + kKeyRecordsOff; }
  char* letter_blocks() { return base() + lmmem0.memo_off + kLetterBlocksOff; }
  std::string record(std::size_t k) { return std::string(records() + k * kKeyRecordSize, kKeyRecordSize); }

  // One reading (initial and final code of a character) in the raw file
  // form: each letter less 48, the flag in the top bit of the first byte.
  static std::string raw_reading(char initial, char final_code, bool flagged = false) {
    return {static_cast<char>((initial - 48) | (flagged ? 0x80 : 0)), static_cast<char>(final_code - 48)};
  }

 private:
  std::vector<char> block_;
};

TEST_F(PinyinTablesTest, EachLayoutTakesItsOwnSchemeAndKeyFile) {
  struct Case {
    int layout;
    const char* scheme;
    char ch_key;  // tells which key file was read
  };
  // Every key file also has a data-dir copy; only the user's own layout (4)
  // may take it.
  const struct {
    const char* name;
    char ch;
  } key_files[] = {{"lmpykey2.txt", 'e'}, {"lmpykey3.txt", 'a'}, {"lmpykey4.txt", 'i'}, {"lmpykey5.txt", 'o'}};
  for (const auto& f : key_files) {
    write(install_file(f.name), key_file(f.ch, 'u', 'v', "hK\r\n"));
    write(data_file(f.name), key_file('x', 'u', 'v', "hX\r\n"));
  }
  for (int n = 1; n <= 4; ++n)
    write(install_file("lmspk" + std::to_string(n) + ".txt"), "s" + std::to_string(n) + "  h\r\n");

  const Case cases[] = {
      {1, "s1", 'i'}, {2, "s2", 'a'}, {3, "s3", 'e'}, {4, "s4", 'x'}, {0, "s1", 'i'}, {9, "s1", 'i'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("layout " + std::to_string(c.layout));
    szsj1.double_pinyin_layout = static_cast<std::uint8_t>(c.layout);
    readpy1(base());
    const char* scheme = pinyin() + kPySchemeOff;
    EXPECT_EQ(scheme[0], c.scheme[0]);
    // Byte 1 of the scheme line became the key file's key for final 'h'.
    EXPECT_EQ(scheme[1], c.layout == 4 ? 'X' : 'K');
    EXPECT_EQ(scheme[2], ' ');
    // Both the key records and the reading conversion take ch from the
    // chosen key file (the conversion runs last).
    EXPECT_EQ(smb[0], c.ch_key);
    EXPECT_EQ(pinyin()[kPyKeyFileCopyOff + 3], c.ch_key);
  }
}

TEST_F(PinyinTablesTest, ShorterKeyFileLeavesNothingOfThePreviousLayout) {
  write(install_file("lmpykey4.txt"), key_file('i', 'u', 'v', "hA\r\n1B\r\njC\r\n3D\r\naE\r\n6F\r\n"));
  write(install_file("lmpykey3.txt"), key_file('i', 'u', 'v', "hG\r\n"));
  write(install_file("lmspk1.txt"), "x?  6\r\n");
  write(install_file("lmspk2.txt"), "x?  6\r\n");
  szsj1.double_pinyin_layout = 1;
  readpy1(base());
  EXPECT_EQ(pinyin()[kPySchemeOff + 1], 'F');
  szsj1.double_pinyin_layout = 2;
  readpy1(base());
  EXPECT_EQ(pinyin()[kPySchemeOff + 1], '\0') << "final 6 is not in layout 2's key file";
}

TEST_F(PinyinTablesTest, KeyRecordsShowTheLayoutsInitialsAndFinals) {
  write(install_file("lmpykey4.txt"), key_file('i', 'u', 'v', kRecordLayout));
  szsj1.double_pinyin = 1;
  std::memset(records(), '~', kKeyRecordsAreaSize);
  readpy1(base());

  struct Case {
    char key;
    std::string head;   // bytes 0-2
    std::string first;  // bytes 3-7, up to the zero
    std::string second;
  };
  const Case cases[] = {
      {'q', "Qq ", "iu", ""},     {'w', "Ww ", "ei", ""},  {'i', "Ich", "", ""},
      {'u', "Ush", "", ""},       {'v', "Vzh", "v", ""},   {';', ";  ", "ing", ""},
      {'k', "Kk ", "ao", "ai"},   {'h', "Hh ", "ang", ""}, {'d', "Dd ", "uang", ""},
      {'m', "Mm ", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + c.key);
    const std::size_t k = std::strchr(kKeyOrder, c.key) - kKeyOrder;
    const std::string r = record(k);
    EXPECT_EQ(r.substr(0, 3), c.head);
    EXPECT_EQ(std::string(r.c_str() + 3), c.first);
    EXPECT_EQ(std::string(r.c_str() + 8), c.second);
    EXPECT_EQ(r[13], '~') << "byte 13 is not the records' to write";
  }
  EXPECT_STREQ(records() + kKeyOrderTextOff, kKeyOrder);

  EXPECT_EQ(vym, 'v');
  const char expected_slots[18] = {'h', 'd', 'j', 0, 0, 0, 'k', 0, 'k', 0, 'w', 0, 0, 0, 0, 's', 0, 0};
  EXPECT_EQ(std::string(mhymb, 18), std::string(expected_slots, 18));
  EXPECT_EQ(std::string(ymb, 6), "7ngfhj");
}

TEST_F(PinyinTablesTest, WithoutDoublePinyinTheFuzzyFinalsAreTheCodes) {
  write(install_file("lmpykey4.txt"), key_file('i', 'u', 'v', kRecordLayout));
  szsj1.double_pinyin = 0;
  readpy1(base());
  EXPECT_EQ(std::string(mhymb, 17), std::string("h1j3a6lyo2zvfpg4") + '\0');
}

TEST_F(PinyinTablesTest, ReadingTableIsConvertedOnceByTheLayoutsKeys) {
  // Layout 3's key file ("lmpykey2.txt") names other keys: with the fault,
  // conversions took ch/sh/zh from it whatever the layout.
  write(install_file("lmpykey4.txt"), key_file('I', 'U', 'V', "hh\r\n"));
  write(install_file("lmpykey2.txt"), key_file('1', '2', '3', "hh\r\n"));
  struct Case {
    std::string raw;
    int double_pinyin;
    std::string converted;
  };
  const Case cases[] = {
      {raw_reading('b', 'h'), 0, "bh"},
      {raw_reading('a', 'h'), 0, "oh"},        // zero initial
      {raw_reading('e', 'h'), 1, "oh"},
      {raw_reading('i', 'h'), 0, "ih"},        // ch in full Pinyin
      {raw_reading('i', 'h'), 1, "Ih"},        // ch on the layout's key
      {raw_reading('u', 'j', true), 1, "\xD5j"},  // flag kept, sh key 'U'
      {raw_reading('v', 'j'), 1, "Vj"},
      {std::string("\0\x05", 2), 1, std::string("\0\x05", 2)},  // no reading
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.converted);
    szsj1.double_pinyin = static_cast<std::uint8_t>(c.double_pinyin);
    write(install_file("lumopymb.ov1"), c.raw);
    readpy1(base());
    const char* table = pinyin() + kPyReadingOff;
    EXPECT_EQ(std::string(table, 2), c.converted);
    EXPECT_EQ(pinyin()[kPyMarkerOff], 1);
    EXPECT_EQ(smb[3], 'a');
    // A second conversion is refused by the marker.
    lmzhmb(pinyin(), 0);
    EXPECT_EQ(std::string(table, 2), c.converted);
  }
}

TEST_F(PinyinTablesTest, ClearedMarkerReconvertsFromTheFileNotTwice) {
  write(install_file("lmpykey4.txt"), key_file('i', 'u', 'v', "hh\r\n"));
  write(install_file("lumopymb.ov1"), raw_reading('b', 'h'));
  readpy1(base());
  pinyin()[kPyMarkerOff] = 0;
  lmzhmb(pinyin(), 1);
  EXPECT_EQ(std::string(pinyin() + kPyReadingOff, 2), "bh");
  EXPECT_EQ(pinyin()[kPyMarkerOff], 2);
}

TEST_F(PinyinTablesTest, InitialCodeMapping) {
  smb[0] = 'I', smb[1] = 'U', smb[2] = 'V';
  struct Case {
    char in;
    int double_pinyin;
    char out;
  };
  const Case cases[] = {{'a', 0, 'o'}, {'e', 1, 'o'}, {'i', 0, 'i'}, {'i', 1, 'I'},
                        {'u', 1, 'U'}, {'v', 1, 'V'}, {'b', 1, 'b'}, {'o', 1, 'o'}};
  for (const Case& c : cases) {
    szsj1.double_pinyin = static_cast<std::uint8_t>(c.double_pinyin);
    EXPECT_EQ(lmpym11(c.in), c.out) << c.in << " double " << c.double_pinyin;
  }
}

TEST_F(PinyinTablesTest, NothingLoadsBeforeTheSettings) {
  write(install_file("lmpykey4.txt"), key_file('i', 'u', 'v', kRecordLayout));
  szsj1.state_marker = 0;
  readpy1(base());
  EXPECT_EQ(pinyin()[0], '\0');
  EXPECT_EQ(records()[0], '\0');
  readpy1(nullptr);  // no block: nothing, no crash
}

TEST_F(PinyinTablesTest, LetterBlocksAndRecentPhrasesComeFromTheUsersFiles) {
  write(install_file("lmpyjm1.txt"), "a\xB0\xA1\xB0\xA2\r\nb\xB0\xCB\r\n");
  char* recent = base() + lmmem0.memo_off + kRecentPhrasesOff;
  std::memset(recent, 'R', 16);
  write(data_file("pycz23.txt"), "\xC4\xE3\xBA\xC3; ");
  readpy1(base());
  // No blocks of the user's: built from the letter list.
  EXPECT_EQ(std::string(letter_blocks(), 6), std::string("aa\xB0\xA1" "9\0", 6));
  EXPECT_EQ(std::string(letter_blocks() + kLetterBlockSize, 6), std::string("bb\xB0\xCB" "9\0", 6));
  EXPECT_EQ(std::string(recent, 7), std::string("\xC4\xE3\xBA\xC3; \0", 7));

  std::string user(kLetterBlocksSize, ' ');
  user.replace(0, 6, std::string("aa\xBA\xC3" "9\0", 6));
  user[300] = 'U';
  write(data_file("lmpyjm2.txt"), user);
  readpy1(base());
  EXPECT_EQ(std::string(letter_blocks(), kLetterBlocksSize), user);
  EXPECT_EQ(std::string(pinyin() + kPyPinnedLettersOff, kPyPinnedLettersSize), user.substr(0, kPyPinnedLettersSize));
}

class LetterBlocksTest : public ::testing::Test {
 protected:
  // The blocks plus a guard zone that must stay untouched.
  static constexpr std::size_t kGuard = 64;
  std::vector<char> area = std::vector<char>(kLetterBlocksSize + kGuard, '\xEE');
  char* blocks() { return area.data(); }
  std::string block(char letter) {
    return std::string(blocks() + (letter - 'a') * kLetterBlockSize, kLetterBlockSize);
  }
  bool guard_intact() const {
    for (std::size_t i = kLetterBlocksSize; i < area.size(); ++i)
      if (area[i] != '\xEE') return false;
    return true;
  }
  // n distinct GB characters.
  static std::string characters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += {static_cast<char>(0xB0 + i / 90), static_cast<char>(0xA1 + i % 90)};
    return s;
  }
};

TEST_F(LetterBlocksTest, AtMostFortyNineEntriesAndNothingPastTheBlocks) {
  // 'z' is the last block: a fiftieth entry would run past the whole area.
  const std::string list = "a" + characters(3) + "\r\nz" + characters(60);
  EXPECT_EQ(readjmhz(blocks(), list.data(), list.size(), 0), 26);
  EXPECT_TRUE(guard_intact());

  const std::string z = block('z');
  EXPECT_EQ(z.substr(0, 2), "zz");
  const std::string chars = characters(60);
  for (std::size_t e = 0; e < kLetterBlockMaxEntries; ++e) {
    const std::string entry = z.substr(2 + 4 * e, 4);
    EXPECT_EQ(entry.substr(0, 2), chars.substr(2 * e, 2)) << e;
    const int count = static_cast<unsigned char>(entry[2]) | static_cast<unsigned char>(entry[3]) << 8;
    EXPECT_EQ(count, std::max(57 - static_cast<int>(e), 48)) << e;
  }
  EXPECT_EQ(z.substr(198), "  ");

  const std::string a = block('a');
  EXPECT_EQ(a.substr(2, 2), chars.substr(0, 2));
  EXPECT_EQ(a.substr(14), std::string(186, ' '));
  EXPECT_EQ(block('q'), "qq" + std::string(198, ' ')) << "a letter the list lacks";
}

TEST_F(LetterBlocksTest, UnterminatedListIsReadOnlyWithinItsSize) {
  // An exact-size list without a zero byte, ending inside a character.
  std::string text = "b" + characters(10);
  text.pop_back();
  std::vector<char> list(text.begin(), text.end());
  readjmhz(blocks(), list.data(), list.size(), 0);
  EXPECT_EQ(block('b').substr(2 + 4 * 9), std::string(198 - 4 * 9, ' ')) << "the cut character is left out";
  EXPECT_TRUE(guard_intact());
}

TEST_F(LetterBlocksTest, TrailBytesThatLookLikeLettersAreNotLetters) {
  // 0x81 0x62 is one character whose trail byte reads as 'b'.
  const std::string list = std::string("a\x81\x62\r\nb") + characters(1);
  readjmhz(blocks(), list.data(), list.size(), 0);
  EXPECT_EQ(block('a').substr(2, 2), "\x81\x62");
  EXPECT_EQ(block('b').substr(2, 2), characters(1));
}

TEST_F(LetterBlocksTest, UserBlocksAreKeptOnlyWhenWhole) {
  struct Case {
    const char* name;
    std::size_t length;
    const char* start;
    bool kept;
  };
  const Case cases[] = {
      {"whole set", kLetterBlocksSize, "aa", true},
      {"one byte short", kLetterBlocksSize - 1, "aa", false},
      {"not starting aa", kLetterBlocksSize, "ab", false},
  };
  const std::string list = "a" + characters(2);
  for (const Case& c : cases) {
    std::memset(blocks(), 'U', kLetterBlocksSize);
    std::memcpy(blocks(), c.start, 2);
    readjmhz(blocks(), list.data(), list.size(), c.length);
    EXPECT_EQ(blocks()[2] == 'U', c.kept) << c.name;
  }
}

}  // namespace

#include "common/keyvalue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct GetlmstrCase {
  const char* source;
  const char* key;
  std::size_t max;
  char terminator;
  const char* value;
  std::size_t result;
};

class GetlmstrTest : public ::testing::TestWithParam<GetlmstrCase> {};

TEST_P(GetlmstrTest, FindsValueAndReturnsIndexBehindIt) {
  const GetlmstrCase& c = GetParam();
  char value[64];
  std::memset(value, 'Z', sizeof value);
  const std::size_t n = std::strlen(c.source);
  EXPECT_EQ(getlmstr(c.source, n, c.key, value, c.max, c.terminator), c.result);
  EXPECT_STREQ(value, c.value);
}

const char kRunFile[] = "QVRK=2&FCITX=5&QVVER=2312";

INSTANTIATE_TEST_SUITE_P(
    Table, GetlmstrTest,
    ::testing::Values(
        GetlmstrCase{kRunFile, "FCITX=", 10, '&', "5", 14},
        GetlmstrCase{kRunFile, "QVRK=", 10, '&', "2", 6},
        GetlmstrCase{kRunFile, "QVVER=", 10, '&', "2312", 25},
        // 'V' before "RK=" is neither a control byte nor the terminator.
        GetlmstrCase{kRunFile, "RK=", 10, '&', "", 25},
        // Terminator 0 skips the position test and the value runs over '&'.
        GetlmstrCase{kRunFile, "RK=", 10, 0, "2&FCITX=5&", 15},
        // '"' also skips the position test but still ends the value.
        GetlmstrCase{"a=\"x\"b=1", "b=", 10, '"', "1", 8},
        // The value is cut at the maximum.
        GetlmstrCase{kRunFile, "QVVER=", 2, '&', "23", 23},
        // A control byte ends the value and opens a new field.
        GetlmstrCase{"A=1\nB=22\r\nC=3", "B=", 10, '&', "22", 8},
        // Missing key, key longer than the text, empty source.
        GetlmstrCase{kRunFile, "NOPE=", 10, '&', "", 25},
        GetlmstrCase{"AB", "ABCDEF", 10, '&', "", 2},
        GetlmstrCase{"", "A=", 10, '&', "", 0},
        // Only the first counting occurrence is used; bytes >= 0x80 are value bytes.
        GetlmstrCase{"X=1&X=2", "X=", 10, '&', "1", 3},
        GetlmstrCase{"N=\xc4\xe3\xba\xc3&", "N=", 10, '&', "\xc4\xe3\xba\xc3", 6},
        // A key at the very end with nothing after it.
        GetlmstrCase{"A=1&B=", "B=", 10, '&', "", 6}));

TEST(Getlmstr, NeverReadsPastTheGivenLength) {
  // The value continues in memory but the source length ends it.
  const char text[] = "FCITX=12345";
  char value[16];
  EXPECT_EQ(getlmstr(text, 8, "FCITX=", value, 10, '&'), 8u);
  EXPECT_STREQ(value, "12");
  // A key that straddles the end is not found.
  EXPECT_EQ(getlmstr(text, 4, "FCITX=", value, 10, '&'), 4u);
  EXPECT_STREQ(value, "");
}

TEST(Getlmstr0, StopsAtBlankAndAmpersandAndIgnoresPosition) {
  char value[kGetlmstr0Max + 1];
  const char rec[] = "ST=001 CD=00000120 FN=my file.txt&x";
  EXPECT_EQ(getlmstr0(rec, std::strlen(rec), "FN=", value), 24u);
  EXPECT_STREQ(value, "my");
  // getlmstr with terminator '&' does not stop at the blank.
  char value2[64];
  getlmstr(rec, std::strlen(rec), "FN=", value2, 60, ' ');
  EXPECT_STREQ(value2, "my");
  // After a blank the key does not count for terminator '&'...
  getlmstr(rec, std::strlen(rec), "FN=", value2, 60, '&');
  EXPECT_STREQ(value2, "");
  // ...and where it counts, getlmstr runs over blanks.
  const char fields[] = "A=1&FN=my file.txt&x";
  getlmstr(fields, std::strlen(fields), "FN=", value2, 60, '&');
  EXPECT_STREQ(value2, "my file.txt");
  // No position test: found after an ordinary letter.
  const char glued[] = "xxFN=abc&y";
  EXPECT_EQ(getlmstr0(glued, std::strlen(glued), "FN=", value), 8u);
  EXPECT_STREQ(value, "abc");
}

TEST(Getlmstr0, CapsTheValueAt250Bytes) {
  std::string rec = "FN=" + std::string(400, 'a');
  char value[kGetlmstr0Max + 1];
  EXPECT_EQ(getlmstr0(rec.data(), rec.size(), "FN=", value), 3 + kGetlmstr0Max);
  EXPECT_EQ(std::strlen(value), kGetlmstr0Max);
}

TEST(Setsyczsj, PadsOrFillsWithNines) {
  struct Case {
    long number;
    int width;
    const char* field;
  } cases[] = {{5, 3, "5  "}, {120, 8, "120     "}, {12345678, 8, "12345678"}, {1234, 3, "999"}, {0, 1, "0"}};
  for (const Case& c : cases) {
    std::string field(static_cast<std::size_t>(c.width) + 2, '#');
    setsyczsj(field.data(), c.number, c.width);
    EXPECT_EQ(field.substr(0, static_cast<std::size_t>(c.width)), c.field) << c.number;
    EXPECT_EQ(field.substr(static_cast<std::size_t>(c.width)), "##") << "no terminator written";
  }
}

}  // namespace

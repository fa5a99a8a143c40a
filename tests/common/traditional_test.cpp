#include "common/traditional.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/gbindex.h"

namespace {

// GB bytes of the characters the tests use.
const std::string kFa = "\xB7\xA2";      // 发
const std::string kFaHair = "\xF3\x8C";  // 髮 (hair)
const std::string kFaSend = "\xB0\x6C";  // 發 (send)
const std::string kTou = "\xCD\xB7";     // 头
const std::string kTouTrad = "\xEE\x5E"; // 頭
const std::string kXing = "\xD0\xCD";    // 型
const std::string kZhong = "\xD6\xD0";   // 中
const std::string kWen = "\xCE\xC4";     // 文
const std::string kZi = "\xD7\xD6";      // 字

std::uint16_t code(const std::string& gb) {
  return gb_code(static_cast<unsigned char>(gb[0]), static_cast<unsigned char>(gb[1]));
}

std::string repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// A code table with a handful of entries and a rule text: a decoy line for
// 中 (after 头 write 字) and the line for 发: after 头 write 髮, before 型
// write 髮. Without a rule 发 becomes 發.
class TraditionalTest : public ::testing::Test {
 protected:
  TraditionalTest() : table_(2 * kGb2312IndexCount, 0) {
    set(kFa, kFaSend);
    set(kTou, kTouTrad);
    set("\xA1\xA1", "\xA1\xA2");  // the grid's first and last entries
    set("\xF7\xFE", "\xF7\xFD");
  }

  void set(const std::string& simplified, const std::string& traditional) {
    const int index =
        gb2312_index(static_cast<unsigned char>(simplified[0]), static_cast<unsigned char>(simplified[1]));
    ASSERT_GE(index, 0);
    table_[2 * index] = static_cast<unsigned char>(traditional[0]);
    table_[2 * index + 1] = static_cast<unsigned char>(traditional[1]);
  }

  const unsigned char* table() const { return table_.data(); }

  std::vector<unsigned char> table_;
  const std::string rules_ = kZhong + "*" + kTou + "(" + kZi + "\r\n" +  //
                             kFa + "*" + kTou + "(" + kFaHair + "*" + kFaHair + ")" + kXing + "\r\n";
};

TEST_F(TraditionalTest, CodeTableCoversTheGb2312GridOnly) {
  struct Case {
    std::string simplified;
    std::string expected;
  };
  const Case cases[] = {
      {kFa, kFaSend},
      {kTou, kTouTrad},
      {"\xA1\xA1", "\xA1\xA2"},
      {"\xF7\xFE", "\xF7\xFD"},
      {kZhong, kZhong},          // empty entry: unchanged
      {kFaSend, kFaSend},        // trail byte below 0xA1
      {"\xF8\xA1", "\xF8\xA1"},  // lead byte above 0xF7
      {"\x81\x40", "\x81\x40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.simplified);
    EXPECT_EQ(gbbig5(code(c.simplified), table()), code(c.expected));
  }
  EXPECT_EQ(gbbig5(code(kFa), nullptr), code(kFa));
}

TEST_F(TraditionalTest, ContextRulesLookAtTheNeighbours) {
  struct Case {
    std::string text;
    std::size_t position;
    std::string expected;  // empty: no rule fits
  };
  const Case cases[] = {
      {kTou + kFa, 2, kFaHair},       // after 头
      {kTouTrad + kFa, 2, kFaHair},   // after the traditional form of 头
      {kFa + kXing, 0, kFaHair},      // before 型
      {kWen + kFa + kWen, 2, ""},     // neighbours without a rule
      {kFa, 0, ""},                   // no neighbours at all
      {"a" + kFa + "b", 1, ""},       // no preceding character, one byte after
      {kTou + kZhong, 2, kZi},        // the decoy line answers for 中 only
      {kTou + kXing, 2, ""},          // 型 has no line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(jttoft(table(), c.text, c.position, rules_.c_str()), c.expected.empty() ? 0 : code(c.expected));
  }
  EXPECT_EQ(jttoft(table(), kTou + kFa, 2, nullptr), 0);
}

TEST_F(TraditionalTest, BeforeRuleNeedsItsParenthesisPastTheThirdByte) {
  const std::string text = kFa + kXing;
  const std::string near = kFa + kFaHair + ")" + kXing + "\r\n";
  const std::string far = kFa + "**" + kFaHair + ")" + kXing + "\r\n";
  EXPECT_EQ(jttoft(table(), text, 0, near.c_str()), 0);
  EXPECT_EQ(jttoft(table(), text, 0, far.c_str()), code(kFaHair));
}

TEST_F(TraditionalTest, ConvertsGbAndUtf8Text) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {kTou + kFa, kTouTrad + kFaHair},
      {kFa + kXing, kFaHair + kXing},
      {kFa + "a", kFaSend + "a"},
      {"a&#8451;" + kFa, "a&#8451;" + kFaSend},
      {"abc", "abc"},
      {"", ""},
      {"\xE5\xA4\xB4\xE5\x8F\x91", kTouTrad + kFaHair},  // UTF-8 头发 becomes GB first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    char buffer[64];
    std::strcpy(buffer, c.input.c_str());
    EXPECT_EQ(lmrbig55(buffer, sizeof buffer, table(), rules_.c_str()), buffer);
    EXPECT_EQ(std::string(buffer), c.expected);
  }
}

TEST_F(TraditionalTest, WithoutTablesTheTextStaysGb) {
  char buffer[32];
  std::strcpy(buffer, (kTou + kFa).c_str());
  lmrbig55(buffer, sizeof buffer, nullptr, nullptr);
  EXPECT_EQ(std::string(buffer), kTou + kFa);
  std::strcpy(buffer, "\xE5\xA4\xB4\xE5\x8F\x91");
  lmrbig55(buffer, sizeof buffer, nullptr, nullptr);
  EXPECT_EQ(std::string(buffer), kTou + kFa);
}

TEST_F(TraditionalTest, LongTextsKeepTheirFirst396Bytes) {
  struct Case {
    const char* what;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"500 bytes of GB", repeat(kFa, 250), repeat(kFaSend, 198)},
      {"a character at byte 395 is completed", "a" + repeat(kFa, 249) + "a", "a" + repeat(kFaSend, 198)},
      {"a reference is never split", std::string(394, 'a') + "&#55357;&#56832;" + repeat(kFa, 40),
       std::string(394, 'a') + "&#55357;&#56832;"},
      {"600 bytes of UTF-8", repeat("\xE5\x8F\x91", 200), repeat(kFaSend, 198)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> buffer(c.input.begin(), c.input.end());
    buffer.push_back('\0');
    lmrbig55(buffer.data(), buffer.size(), table(), rules_.c_str());
    EXPECT_EQ(std::string(buffer.data()), c.expected);
  }
  EXPECT_EQ(repeat(kFaSend, 198).size(), kTraditionalTextMax);
}

TEST_F(TraditionalTest, StaysInsideItsBuffer) {
  // UTF-8 头㐀 in a buffer of 7 bytes: as GB the reference that carries 㐀
  // no longer fits, only 头 stays.
  std::vector<char> bytes(16, 'X');
  std::memcpy(bytes.data(), "\xE5\xA4\xB4\xE3\x90\x80", 7);
  lmrbig55(bytes.data(), 7, table(), rules_.c_str());
  EXPECT_EQ(std::string(bytes.data()), kTouTrad);
  EXPECT_EQ(std::string(bytes.data() + 7, 9), std::string(9, 'X'));

  // No terminator within the size: cut on a character boundary, not run past.
  std::vector<char> unterminated(8, 'X');
  std::memcpy(unterminated.data(), (kFa + kFa).c_str(), 4);
  lmrbig55(unterminated.data(), 4, table(), rules_.c_str());
  EXPECT_EQ(std::string(unterminated.data()), kFaSend);
  EXPECT_EQ(std::string(unterminated.data() + 4, 4), "XXXX");
}

}  // namespace

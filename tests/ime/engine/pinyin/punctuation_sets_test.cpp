// The two sets of sentence marks: every mark of a set (as the converter
// writes it in GB) is found in it, and characters that only share a byte
// with a mark are not.
#include <gtest/gtest.h>

#include <string>

#include "common/encoding.h"
#include "common/gbindex.h"
#include "ime/engine/pinyin/punctuation_sets.h"

namespace {

std::uint16_t code_of(const char* utf8) {
  const std::string gb = utf8_to_gb(utf8);
  if (gb.size() != 2) return 0;
  return gb_code(static_cast<unsigned char>(gb[0]), static_cast<unsigned char>(gb[1]));
}

TEST(PunctuationSets, FindEachMarkInItsSetOnly) {
  const struct {
    const char* character;
    int in_sentence_marks;
    int in_quote_marks;
  } cases[] = {
      {"。", 1, 0}, {"，", 1, 0}, {"；", 1, 0}, {"？", 1, 0}, {"！", 1, 0}, {"\u3000", 1, 0},
      {"、", 1, 1}, {"“", 0, 1}, {"”", 0, 1}, {"《", 0, 1}, {"》", 0, 1},
      // Same lead byte as the marks, other characters.
      {"·", 0, 0}, {"…", 0, 0}, {"：", 0, 0}, {"（", 0, 0}, {"〈", 0, 0},
      {"的", 0, 0}, {"中", 0, 0},
  };
  for (const auto& c : cases) {
    const std::uint16_t code = code_of(c.character);
    ASSERT_NE(code, 0) << c.character;
    EXPECT_EQ(isbdfh(code, 0), c.in_sentence_marks) << c.character;
    EXPECT_EQ(isbdfh(code, 1), c.in_quote_marks) << c.character;
    EXPECT_EQ(isbdfh(code, 2), c.in_quote_marks) << c.character << ": any other set is the quote marks";
  }
  // The bytes the other way round are no mark.
  const std::uint16_t comma = code_of("，");
  EXPECT_EQ(isbdfh(static_cast<std::uint16_t>((comma >> 8) | (comma << 8)), 0), 0);
  EXPECT_EQ(isbdfh(0, 0), 0);
  EXPECT_EQ(isbdfh(' ', 0), 0);
}

}  // namespace

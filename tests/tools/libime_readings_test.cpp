// The lines of libime's Pinyin dictionary in its text form, as the sentence
// model's generator reads them for the readings of the model's words.
#include <gtest/gtest.h>

#include <string>

#include "tools/pinyin_lm/libime_readings.h"

namespace {

TEST(LibimeDictionaryLine, GivesTheWordAndItsBlankSeparatedReading) {
  const struct {
    const char* line;
    const char* word;
    const char* reading;
  } kRead[] = {
      {"调色板 tiao'se'ban 0", "调色板", "tiao se ban"},
      {"钥 yue -1.032185316085815", "钥", "yue"},
      {"密钥\tmi'yue\t0", "密钥", "mi yue"},
  };
  for (const auto& c : kRead) {
    std::string word, reading;
    ASSERT_TRUE(pinyin_lm::parse_dictionary_line(c.line, word, reading)) << c.line;
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(reading, c.reading);
  }
}

TEST(LibimeDictionaryLine, RefusesLinesOfAnotherShape) {
  for (const char* line : {"", "调色板", "调色板 tiao'se'ban", "调色板 'tiao'se 0", "调色板 tiao'se' 0",
                           "调色板 Tiao'se'ban 0", "调色板 tiao2se 0"}) {
    std::string word, reading;
    EXPECT_FALSE(pinyin_lm::parse_dictionary_line(line, word, reading)) << line;
  }
}

}  // namespace

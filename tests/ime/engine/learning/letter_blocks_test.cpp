// Letter blocks (per-letter character frequencies), English words in the
// sentence memory, and the per-letter extended phrase files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime/engine/learning/english_words.h"
#include "ime/engine/learning/extended_phrases.h"
#include "ime/engine/learning/letter_blocks.h"
#include "ime/engine/learning/learning_fixture.h"
#include "support/temp_home.h"

namespace {

// A block as the builder makes it: the letter twice, record 0, then records
// with counts 57, 56, ... and blanks behind the last.
std::vector<char> make_block(char letter, const std::vector<std::string>& characters_gb) {
  // The two extra bytes stand for the start of the following block, so a write past the end can be
  // seen.
  std::vector<char> b(kLetterBlockSize + 2, ' ');
  b[0] = b[1] = letter;
  for (std::size_t k = 0; k < characters_gb.size(); ++k) {
    // A record is four bytes, two for the GB character and two for its count, behind the two
    // letters. Record 1 therefore starts at byte 6.
    std::memcpy(&b[2 + 4 * k], characters_gb[k].data(), 2);
    // Records 0 and 1 both get 57, and record 2 gets 56. From k = 59 the value wraps to 65535, so
    // a caller with a long list must write its own counts.
    const std::uint16_t count = static_cast<std::uint16_t>(k == 0 ? 57 : 57 - (k - 1));
    std::memcpy(&b[2 + 4 * k + 2], &count, 2);
  }
  b[kLetterBlockSize] = 'N';  // the next block's letter
  b[kLetterBlockSize + 1] = 'N';
  return b;
}

// A decoded copy of one record. It does not follow the block, so tests call records again after
// learning.
struct Record {
  std::string character;  // UTF-8
  int count;
};

std::vector<Record> records(const std::vector<char>& b) {
  std::vector<Record> out;
  // Inclusive, because record 0 comes in addition to the kLetterRecords that follow it.
  for (int k = 0; k <= kLetterRecords; ++k) {
    const unsigned char* r = reinterpret_cast<const unsigned char*>(&b[2 + 4 * k]);
    // A blank (0x20) is no GB lead byte, so the padding behind the last record ends the walk.
    if (r[0] <= 0x80 || r[1] <= 0x3F) break;
    out.push_back({gb_to_utf8(std::string(reinterpret_cast<const char*>(r), 2)), r[2] | r[3] << 8});
  }
  return out;
}

std::string gb(const char* utf8) { return utf8_to_gb(utf8); }
// Reads just the first two GB bytes, so the text must begin with a two-byte character.
std::uint16_t code(const char* utf8) {
  const std::string g = gb(utf8);
  return gb_code(static_cast<unsigned char>(g[0]), static_cast<unsigned char>(g[1]));
}

TEST(LetterBlocks, LearningOrderAndAgeing) {
  // The starting counts are 阿 57, 啊 57 and 爱 56.
  std::vector<char> b = make_block('a', {gb("阿"), gb("啊"), gb("爱")});
  // Record 0's own character only renews the pin.
  learn_letter_block(b.data(), code("阿"));
  EXPECT_EQ(records(b)[0].count, kPinnedCount);
  ASSERT_EQ(records(b).size(), 3u);

  // A new character enters with 64, before the first record of 64 or less.
  learn_letter_block(b.data(), code("安"));
  auto r = records(b);
  // An ASSERT, since the checks below index into the records.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].character, "安");
  EXPECT_EQ(r[1].count, 64);
  EXPECT_EQ(r[2].character, "啊");

  // Learned again: one more each time.
  learn_letter_block(b.data(), code("爱"));
  learn_letter_block(b.data(), code("爱"));
  r = records(b);
  EXPECT_EQ(r[1].character, "爱");
  // 爱 began at 56, so two steps of one would give 58. The expected 65 is the entry value 64 from
  // the first learning plus one from the second.
  EXPECT_EQ(r[1].count, 65);
  EXPECT_EQ(r[2].character, "安");

  // Passing 10000 ages the whole block by 16, never below 48.
  std::uint16_t high = 10000;
  // Offset 8 is the count of record 1, now 爱. The next learning makes it 10001, which passes the
  // limit, and ageing leaves 9985.
  std::memcpy(&b[2 + 4 + 2], &high, 2);
  learn_letter_block(b.data(), code("爱"));
  r = records(b);
  EXPECT_EQ(r[1].character, "爱");
  EXPECT_EQ(r[1].count, 10001 - 16);
  EXPECT_EQ(r[0].count, 10001 - 16);
  EXPECT_EQ(r[2].count, 48) << "64 - 16";
  // 啊 had 57, and 57 - 16 = 41 is raised to the floor of 48.
  EXPECT_EQ(r[3].count, 48) << "never below 48";
}

TEST(LetterBlocks, FullBlockNeverSpillsIntoTheNext) {
  std::vector<std::string> characters;
  // Steps through 90 trail bytes per lead byte, which gives distinct valid GB2312 characters: k =
  // 0 is B0A1 and k = 90 is B1A1.
  for (int k = 0; k <= kLetterRecords; ++k)
    characters.push_back(std::string{static_cast<char>(0xB0 + k / 90), static_cast<char>(0xA1 + k % 90)});
  std::vector<char> b = make_block('b', characters);
  // All counts behind record 0 are above 64, so a newcomer entering with 64 finds no record to go
  // in front of.
  for (int k = 1; k <= kLetterRecords; ++k) {
    const std::uint16_t count = 200;
    std::memcpy(&b[2 + 4 * k + 2], &count, 2);
  }
  learn_letter_block(b.data(), code("北"));
  EXPECT_EQ(b[kLetterBlockSize], 'N');
  EXPECT_EQ(b[kLetterBlockSize + 1], 'N') << "the next block's letter pair is intact";
  EXPECT_EQ(std::string(&b[kSpareAt], 2), gb("北")) << "the character takes the spare place";
  // records stops at the block's capacity and could not show a spill. The two 'N' checks above do
  // that.
  EXPECT_EQ(records(b).size(), static_cast<std::size_t>(kLetterRecords + 1));
}

class FreeFormLearning : public LearningFixture {};

TEST_F(FreeFormLearning, CommitsLearnIntoTheBlockOfTheFirstCodeLetter) {
  set_code("甲", "abcd", 0x80);
  char* blocks = memo() + kLetterBlockBase;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::vector<char> b = make_block(letter, {gb("工")});
    // Blocks are addressed by the letter's character code, not by 0 to 25, so that of 'a' lies 97
    // block sizes behind the base. The copy leaves out the two extra bytes of make_block.
    std::memcpy(blocks + kLetterBlockSize * static_cast<unsigned char>(letter), b.data(), kLetterBlockSize);
  }
  fywbbz = 1;
  addpyjm1(block(), &lmmem0, code("甲"));
  char* a = blocks + kLetterBlockSize * 'a';
  // Byte 6 is record 1. 甲 lands in the block of 'a' because its code abcd begins with that letter.
  EXPECT_EQ(std::string(a + 6, 2), gb("甲"));
  addpyjm1(block(), &lmmem0, code("，"));  // punctuation is not learned
  // Byte 10 is record 2, which would have been filled if the comma had been learned as a further
  // character.
  EXPECT_EQ(std::string(a + 10, 2), "  ");
  fywbbz = 0;
  addpyjm1(block(), &lmmem0, code("甲"));  // Wubi mode learns nothing here
  EXPECT_EQ(std::string(a + 10, 2), "  ");
}

TEST(EnglishWords, KeptOnceAtTheFrontAndNeverPastTheMemory) {
  std::vector<char> region(kSentenceMemorySize + 64, '\0');
  std::memset(region.data() + kSentenceMemorySize, 'H', 64);  // the hot words behind
  char* memory = region.data();
  // The length is bounded because the memory has no NUL left once the test has filled it.
  auto front = [&] { return std::string(memory, strnlen(memory, 64)); };
  EXPECT_EQ(ywzfcktz(memory, "the", 1), 0) << "three letters are not kept";
  EXPECT_EQ(front(), "");
  EXPECT_EQ(ywzfcktz(memory, "word", 1), 1);
  EXPECT_EQ(ywzfcktz(memory, "other", 1), 1);
  EXPECT_EQ(front(), "other word ");
  EXPECT_EQ(ywzfcktz(memory, "word", 1), 1);
  // The repeated word moves from second place to the front and is not stored twice.
  EXPECT_EQ(front(), "word other ");

  // Fill the memory to its end, then store a long word.
  std::memset(memory + 11, 'x', kSentenceMemorySize - 11);
  const std::string long_word(200, 'w');
  EXPECT_EQ(ywzfcktz(memory, long_word.c_str(), 1), 1);
  EXPECT_EQ(std::string(memory, 201), long_word + " ");
  EXPECT_EQ(std::string(memory + kSentenceMemorySize, 64), std::string(64, 'H')) << "the hot words are intact";
}

class ExtendedPhrases : public LearningFixture {
 protected:
  // TempHome is itself a test fixture. The using lines open its members to the tests, and the
  // empty TestBody lets it be created as a plain member.
  struct Home : TempHome {
    using TempHome::data_file;
    using TempHome::install_file;
    using TempHome::SetUp;
    using TempHome::TearDown;
    using TempHome::write;
    void TestBody() override {}
  } home_;
  void SetUp() override {
    LearningFixture::SetUp();
    home_.SetUp();
  }
  void TearDown() override {
    home_.TearDown();
    LearningFixture::TearDown();
  }
  // Computed on each call, because the offset is set in SetUp.
  char* area() { return block() + lmmem0.kzck_off + kExtendedPhrasesAt; }
};

TEST_F(ExtendedPhrases, LetterFileIsReadDataDirFirst) {
  Home::write(home_.install_file("lumoqccz.zvd"), "install c");
  Home::write(home_.install_file("lumoqscz.zvd"), "install s");
  Home::write(home_.data_file("lumoqscz.zvd"), "data s");
  Home::write(home_.install_file("fywbcacz.zvd"), "free a");
  szsj1.pinyin_mode = 1;
  type("u");  // the initial sh loads the file of s
  lmpysj(block());
  // Both directories hold a file for s, and the one in the data directory wins. For c below, the
  // install directory has the only copy.
  EXPECT_STREQ(area(), "data s");
  type("i");
  lmpysj(block());
  EXPECT_STREQ(area(), "install c");
  // The last argument selects the file family: 1 reads the fywb file of the letter, 0 the lumoq
  // one.
  readpykzsj(block(), &lmmem0, 'a', 1);
  EXPECT_STREQ(area(), "free a");
  readpykzsj(block(), &lmmem0, 'q', 0);  // no such file
  // A missing file must clear the area, or the phrases of the letter read before would still be
  // offered. Two NULs are expected at its start.
  EXPECT_EQ(area()[0], '\0');
  EXPECT_EQ(area()[1], '\0');
}

}  // namespace

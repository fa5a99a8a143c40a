// The candidate buffer's item form, its bounded fillers, the measuring copy
// and the reordering of Pinyin lists.
#include <string>
#include <vector>

#include "ime/engine/candidates_fixture.h"

namespace {

using CandidateListTest = CandidatesTest;

std::vector<std::string> item_texts(std::string_view buffer) {
  std::vector<std::string> texts;
  std::size_t offset = 0;
  CandidateItem item;
  while (next_candidate_item(buffer, offset, item)) texts.emplace_back(item.text);
  return texts;
}

TEST_F(CandidateListTest, AddCandidateWritesDigitHintTextAndBlank) {
  ASSERT_TRUE(add_candidate(kNi, "wqiy"));
  ASSERT_TRUE(add_candidate(kNiHao));
  EXPECT_EQ(std::string(hzcbuf), "4wqiy" + kNi + " 0" + kNiHao + " ");
  EXPECT_EQ(hzcs, 2);
  EXPECT_TRUE(has_candidate(kNiHao));
  EXPECT_FALSE(has_candidate(kHao));
}

TEST_F(CandidateListTest, ItemsAreReadWithHintsThatMayHoldBlanks) {
  // A phrase item with a code letter 0 written as a blank, separators of
  // several kinds, an item without digit, and a hint cut by the text's end.
  const std::string buffer = " 4ab c" + kNiHao + " \r\n0" + kYi + "\t" + kHao + " 3x";
  std::size_t offset = 0;
  CandidateItem item;
  ASSERT_TRUE(next_candidate_item(buffer, offset, item));
  EXPECT_EQ(item.hint, "ab c");
  EXPECT_EQ(item.text, kNiHao);
  EXPECT_EQ(item.start, 1u);
  ASSERT_TRUE(next_candidate_item(buffer, offset, item));
  EXPECT_EQ(item.hint, "");
  EXPECT_EQ(item.text, kYi);
  ASSERT_TRUE(next_candidate_item(buffer, offset, item));
  EXPECT_EQ(item.text, kHao);
  ASSERT_TRUE(next_candidate_item(buffer, offset, item));
  EXPECT_EQ(item.hint, "x");
  EXPECT_EQ(item.text, "");
  EXPECT_FALSE(next_candidate_item(buffer, offset, item));
}

TEST_F(CandidateListTest, FillersStopAtTheirMarkAndNeverPastTheBuffer) {
  // Below the mark an item is still appended (it may end past the mark);
  // once the text has reached it nothing more goes in.
  clear_candidates();
  std::string filler(kWubiFillMark - 1 - 2, 'x');
  ASSERT_TRUE(add_candidate(filler));  // "0" + filler + " " = mark - 1 bytes
  EXPECT_EQ(candidate_text_length(), kWubiFillMark - 1);
  EXPECT_TRUE(add_candidate(kNiHao));
  EXPECT_GT(candidate_text_length(), kWubiFillMark);
  EXPECT_FALSE(add_candidate(kNi));
  EXPECT_EQ(hzcs, 2);

  // With no mark to stop it, the buffer still keeps its 7600 bytes: an item
  // that would not fit whole with its NUL is refused.
  clear_candidates();
  const std::string big(2000, 'y');
  int added = 0;
  while (add_candidate(big, {}, kCandidateBufferSize)) ++added;
  EXPECT_EQ(added, 3);
  EXPECT_LT(candidate_text_length(), kCandidateBufferSize);
  EXPECT_TRUE(add_candidate(std::string(kCandidateBufferSize - 1 - candidate_text_length() - 2, 'z'), {},
                            kCandidateBufferSize));
  EXPECT_EQ(candidate_text_length(), kCandidateBufferSize - 1);
  EXPECT_FALSE(append_candidate_text("a", kCandidateBufferSize));
  EXPECT_EQ(hzcbuf[kCandidateBufferSize - 1], '\0');
}

TEST_F(CandidateListTest, ClearEmptiesTextCountAndRanks) {
  fill({kNi, kHao});
  datbuf1[0] = 2;
  clear_candidates();
  EXPECT_EQ(hzcbuf[0], '\0');
  EXPECT_EQ(hzcs, 0);
  EXPECT_EQ(datbuf1[0], 0);
}

TEST(CandidateMeasureCopy, ReferencesBecomeOnePlaceholder) {
  struct Case {
    std::string source;
    std::string expected;
  };
  const std::string mark = "\xB5\xB5";
  const std::vector<Case> cases = {
      {"a&#55360;&#57271;b", "a" + mark + "b"},             // surrogate pair: one placeholder
      {"&#13312;" + kNi, mark + kNi},                        // Extension A then GB
      {"x&#55360;y", "x" + mark + "y"},                      // lone high surrogate
      {"a&#123", "a" + mark},                                // unterminated: takes the rest
      {"a&#12x;b", "a" + mark},                              // unterminated before other bytes
      {"R&D &#;", "R&D &#;"},                                // not references
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string out(c.source.size() + 1, '\x7F');
    char* end = lmgbtogb(c.source.c_str(), out.data());
    EXPECT_EQ(std::string(out.data(), end), c.expected) << c.source;
    EXPECT_EQ(*end, '\0');
    EXPECT_LE(static_cast<std::size_t>(end - out.data()), c.source.size());
  }
}

TEST(CandidateTextSearch, InStrAAndLstrcpyn) {
  EXPECT_EQ(InStrA("a&#12;", "&#"), 3);
  EXPECT_EQ(InStrA("abc", "x"), 0);
  char out[8];
  lstrcpyn(out, "abcdef", 3);
  EXPECT_STREQ(out, "abc");
  lstrcpyn(out, "ab", 5);
  EXPECT_STREQ(out, "ab");
}

TEST_F(CandidateListTest, ReorderPutsPhrasesOrCharactersFirst) {
  fill({kNi, kHao, kNiHao, kYi + kNi, "&#13312;"});
  EXPECT_NE(outdzpx(0), 100000);
  EXPECT_EQ(item_texts(candidate_text()), (std::vector<std::string>{kNiHao, kYi + kNi, "&#13312;", kNi, kHao}));

  // Characters first from a list that starts with phrases: everything from
  // the first character on comes to the front.
  fill({kNiHao, kNi, kYi + kNi, kHao});
  outdzpx(-1);
  EXPECT_EQ(item_texts(candidate_text()), (std::vector<std::string>{kNi, kYi + kNi, kHao, kNiHao}));

  // Already in order, or only one kind: nothing moves.
  fill({kNi, kHao});
  EXPECT_EQ(outdzpx(0), 100000);
  fill({kNiHao, kNi});
  outdzpx(0);
  EXPECT_EQ(item_texts(candidate_text()), (std::vector<std::string>{kNiHao, kNi}));
}

TEST_F(CandidateListTest, ReorderHandlesAFullBufferBeyondTheSmallScratch) {
  // A Pinyin list larger than the block's 2000-byte scratch.
  clear_candidates();
  const std::string single_first = kNi;
  ASSERT_TRUE(add_candidate(single_first, {}, kCandidateBufferSize));
  while (add_candidate(kNiHao + kYi, {}, kPinyinFillMark)) {
  }
  const std::size_t length = candidate_text_length();
  ASSERT_GT(length, 4900u);
  const int count = hzcs;
  outdzpx(0);
  const std::vector<std::string> texts = item_texts(candidate_text());
  ASSERT_EQ(static_cast<int>(texts.size()), count);
  EXPECT_EQ(texts.front(), kNiHao + kYi);
  EXPECT_EQ(texts.back(), single_first);
  EXPECT_LE(candidate_text_length(), length + 1);
}

}  // namespace

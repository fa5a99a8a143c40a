// Duplicate-code ordering: the scores of the candidates under the three
// memories and the context of the last output, and when nothing is
// reordered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime/engine/learning/learning_fixture.h"

namespace {

class OrderTest : public LearningFixture {
 protected:
  void SetUp() override {
    LearningFixture::SetUp();
    help1 = 'z';
    szsj22 = 0;
    // Full codes only: offered for four keys, none is a short code.
    set_code("甲", "abcd", 0x80);
    set_code("乙", "abce", 0x80);
    set_code("丙", "abcf", 0x80);
  }

  // Candidates (UTF-8 texts) for the typed keys; returns the texts in the
  // new order.
  std::vector<std::string> order(const std::vector<const char*>& texts, const char* keys = "abcd") {
    type(keys);
    clear_candidates();
    for (const char* t : texts) add_candidate(gb(t));
    zlxcfx1(block());
    std::vector<std::string> out;
    for (const std::string& i : items()) out.push_back(i.substr(i.find('|') + 1));
    return out;
  }
  void set_selection_memory(const std::string& utf8) { set_bytes(memo(), gb(utf8.c_str())); }
  void set_single_memory(const std::string& utf8) { set_bytes(memo() + kSingleCharMemoryAt, gb(utf8.c_str())); }
};

using Texts = std::vector<std::string>;

TEST_F(OrderTest, EmptyMemoriesKeepTheOrder) {
  EXPECT_EQ(order({"甲", "乙", "丙"}), (Texts{"甲", "乙", "丙"}));
  EXPECT_EQ(zlxc, (std::vector<int>{2, 2, 2}));
  szsj22 = 1;
  EXPECT_EQ(order({"甲", "乙", "丙"}), (Texts{"甲", "乙", "丙"}));
  EXPECT_EQ(zlxc, (std::vector<int>{2, 2, 2}));
}

TEST_F(OrderTest, IntelligentScoresByMemoriesAndContext) {
  struct Case {
    const char* name;
    const char* sentences;
    const char* selections;
    const char* singles;
    Texts order;
    std::vector<int> scores;
  } cases[] = {
      {"sentence memory: one each occurrence", "丙乙丙 ", "", "", {"丙", "乙", "甲"}, {2, 3, 4}},
      {"selection memory outweighs the sentences", "丙丙丙 ", "乙\r\n", "", {"乙", "丙", "甲"}, {2, 1002, 5}},
      {"single-character memory outweighs the selections", "", "乙\r\n", "甲\r\n", {"甲", "乙", "丙"},
       {10002, 1002, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    set_memory(c.sentences);
    set_selection_memory(c.selections);
    set_single_memory(c.singles);
    EXPECT_EQ(order({"甲", "乙", "丙"}), c.order);
    EXPECT_EQ(zlxc, c.scores);
  }
}

TEST_F(OrderTest, ContextWeightGrowsWithRepeatedOccurrences) {
  // 乙 three times right after the last committed character 子, never after
  // the one before it (丑 in the gathered sentence): 2 + 3 + (2 + 10 + 10) x 10.
  set_memory("子乙 子乙 子乙 ");
  bounded_copy(yjtjq, sizeof yjtjq, gb("丑寅子"));
  endword = code_of(gb("子"));
  order({"甲", "乙"});
  EXPECT_EQ(zlxc, (std::vector<int>{2, 225}));
  // Two characters of context: 200 more at the first occurrence.
  set_memory("寅子乙 ");
  order({"甲", "乙"});
  EXPECT_EQ(zlxc, (std::vector<int>{2, 2 + 1 + 202 * 10}));
}

TEST_F(OrderTest, ShortCodeCharacterOfferedForALongerCodeSinksBehind) {
  set_code("丙", "ab", 0x20);  // listed under two letters only
  set_memory("丙丙丙 甲 ");
  EXPECT_EQ(order({"丙", "甲"}), (Texts{"甲", "丙"}));
  EXPECT_EQ(zlxc, (std::vector<int>{1, 3}));
}

TEST_F(OrderTest, SimpleModeByRecencyAndItsPhraseRule) {
  szsj22 = 1;
  set_single_memory("丙\r\n乙\r\n");
  EXPECT_EQ(order({"甲", "乙", "丙"}), (Texts{"丙", "乙", "甲"}));
  EXPECT_EQ(dhzword, code_of(gb("甲")));
  EXPECT_EQ(order({"甲乙", "乙", "丙"}), (Texts{"甲乙", "乙", "丙"})) << "a phrase first keeps the order";
  EXPECT_EQ(dhzword, 0);
}

TEST_F(OrderTest, NotReorderedOutsideTwoToTenCandidatesOrWithTheUniversalKey) {
  set_memory("丙丙丙 ");
  EXPECT_EQ(order({"甲", "乙", "丙"}, "abzd"), (Texts{"甲", "乙", "丙"}));
  EXPECT_EQ(order({"甲", "乙", "丙"}, "a"), (Texts{"甲", "乙", "丙"})) << "one key";
  std::vector<const char*> eleven(10, "甲");
  eleven.push_back("丙");
  const Texts got = order(eleven);
  EXPECT_EQ(got.back(), "丙");
}

TEST_F(OrderTest, RecencyInTheSingleCharacterMemory) {
  set_single_memory("甲乙\r\n乙\r\n");
  const char* single = memo() + kSingleCharMemoryAt;
  EXPECT_EQ(lmzlxc4(single, 0x4000, gb("乙")), 0x3F00 - 6);
  EXPECT_EQ(lmzlxc4(single, 0x4000, gb("甲乙")), 0x3F00);
  EXPECT_EQ(lmzlxc4(single, 0x4000, gb("丙")), 0);
}

}  // namespace

// Sentence memory: gathering, end marks, storing and moving sentences to the
// front, deleting, and the prediction of what follows the last characters.
#include <gtest/gtest.h>

#include <string>

#include "ime/engine/learning/learning_fixture.h"

namespace {

class SentenceMemoryTest : public LearningFixture {
 protected:
  void SetUp() override {
    LearningFixture::SetUp();
    szsj1.sentence_search_span = 0;
  }
};

TEST_F(SentenceMemoryTest, SearchSpansBySetting) {
  lmmem0.sentmem_len = 327664;
  struct Case {
    int setting;
    int span0;
    int span1;
  } cases[] = {{1, 13924, 8192},    {2, 19657, 20480},   {3, 25390, 36864},   {4, 31123, 170387},
               {0, 36856, 196600},  {5, 36856, 196600},  {11, 36856, 196600}, {6, 42588, 222812},
               {7, 48321, 249025},  {8, 54054, 275238},  {9, 59787, 301451},  {10, 65520, 327664}};
  for (const Case& c : cases) {
    szsj1.sentence_search_span = static_cast<std::uint8_t>(c.setting);
    EXPECT_EQ(getyjkjscd(0), c.span0) << c.setting;
    EXPECT_EQ(getyjkjscd(1), c.span1) << c.setting;
  }
}

TEST_F(SentenceMemoryTest, EndMarksStoreTheSentenceWithoutTheMark) {
  struct Case {
    const char* committed;
    const char* memory;
  } cases[] = {
      {"你好吗。", "你好吗 "},  {"你好吗，", "你好吗 "}, {"你好吗；", "你好吗 "}, {"你好吗！", "你好吗 "},
      {"你好吗？", "你好吗 "},  {"你好吗　", "你好吗 "}, {"你好吗,", "你好吗 "},  {"你好吗?", "你好吗 "},
      {"你好吗!", "你好吗 "},   {"你好吗;", "你好吗 "},  {"你好吗 ", "你好吗 "},
      {"你好，", ""},            // four bytes are too short to keep
      {"你好吗、", ""},          // the enumeration comma ends no sentence
      {"你好吗", ""},
  };
  for (const Case& c : cases) {
    SetUp();
    commit(c.committed);
    EXPECT_EQ(memory_text(), c.memory) << c.committed;
  }
}

TEST_F(SentenceMemoryTest, SentenceIsGatheredOverCommitsAndFlushedPast40Bytes) {
  commit("你好");
  commit("吗");
  EXPECT_EQ(memory_text(), "");
  commit("。");
  EXPECT_EQ(memory_text(), "你好吗 ");
  EXPECT_STREQ(yjtjq, "");

  // Forty bytes wait; the 41st flushes at once.
  commit("一二三四五六七八九十一二三四五六七八九十");
  EXPECT_EQ(strnlen(yjtjq, sizeof yjtjq), 40u);
  EXPECT_EQ(memory_text(), "你好吗 ");
  commit("a");
  EXPECT_EQ(memory_text(), "一二三四五六七八九十一二三四五六七八九十a 你好吗 ");
  EXPECT_STREQ(yjtjq, "");
}

TEST_F(SentenceMemoryTest, GatheredTextIsStoredBeforeACommitThatWouldNotFit) {
  const std::string first = "一二三四五六七八九十一二三四五六七八九";  // 38 bytes
  commit(first.c_str());
  const std::string long_commit = "甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬";
  ASSERT_EQ(gb(long_commit.c_str()).size(), 98u);
  commit(long_commit.c_str());
  EXPECT_EQ(memory_text(), long_commit + " " + first + " ");
  EXPECT_LT(strnlen(yjtjq, sizeof yjtjq), sizeof yjtjq);
}

TEST_F(SentenceMemoryTest, RepeatedSentenceMovesToTheFront) {
  commit("今天天气好。");
  commit("明天下雨吗。");
  commit("今天天气好。");
  EXPECT_EQ(memory_text(), "今天天气好 明天下雨吗 ");
}

TEST_F(SentenceMemoryTest, PartOfAStoredSentenceMovesItUnlessThePromptWasShortened) {
  set_memory("别的话 我们今天下午开会 ");
  commit("今天下午。");
  EXPECT_EQ(memory_text(), "我们今天下午开会 别的话 ");

  yjdhbz1 = 1;
  commit("今天下午。");
  EXPECT_EQ(memory_text(), "今天下午 我们今天下午开会 别的话 ");
  EXPECT_EQ(yjdhbz1, 0);
}

TEST_F(SentenceMemoryTest, SentenceMatchesOnlyOnCharacterBoundaries) {
  // 你好你好 is C4E3 BAC3 C4E3 BAC3; the three characters E3BA C3C4 E3BA
  // are its bytes from the second on, across the characters.
  set_memory("你好你好 ");
  const std::string across = std::string("\xE3\xBA\xC3\xC4\xE3\xBA");
  char out[300] = {};
  yjtj((across + gb("。")).c_str(), out, 0, block());
  EXPECT_EQ(std::string(memory(), 6), across) << "stored as a new sentence";
  EXPECT_EQ(memory_text(), gb_to_utf8(across) + " 你好你好 ");
}

TEST_F(SentenceMemoryTest, NothingIsStoredWithLearningOff) {
  szsj1.learning_off = 1;
  commit("你好吗。");
  EXPECT_EQ(memory_text(), "");
  EXPECT_STREQ(yjtjq, "");
}

TEST_F(SentenceMemoryTest, DeletingRemovesTheFirstSentenceHoldingTheText) {
  set_memory("明天下雨吗 我们今天下午开会 今天天气好 ");
  delyj(gb("下午").c_str(), block());
  EXPECT_EQ(memory_text(), "明天下雨吗 今天天气好 ");
  delyj(gb("不在").c_str(), block());
  EXPECT_EQ(memory_text(), "明天下雨吗 今天天气好 ");
}

TEST_F(SentenceMemoryTest, Predictions) {
  struct Case {
    const char* memory;
    const char* committed;
    const char* prediction;
  } cases[] = {
      {"我们今天下午开会 ", "我们今天", "下午开会"},
      {"我们今天下午开会 ", "下午", "开会"},
      {"我们今天下午、晚上开会 ", "我们今天", "下午"},  // stops at the enumeration comma
      {"我们今天下午开会 ", "明天", "下午开会"},  // the last character alone matches
      {"我们今天下午开会 ", "后来", ""},
      // The longest match wins over a more recent shorter one.
      {"天气好 今天天气坏 ", "今天天气", "坏"},
      {"天气好 今天天气坏 ", "天气", "好"},
      // The first four-character match decides, even without continuation.
      {"我们今天 我们今天下午开会 ", "我们今天", ""},
  };
  for (const Case& c : cases) {
    SetUp();
    set_memory(c.memory);
    EXPECT_EQ(commit(c.committed), c.prediction) << c.memory << " / " << c.committed;
  }
}

TEST_F(SentenceMemoryTest, PredictionIsCappedAt48Bytes) {
  set_memory("我一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十 ");
  const std::string predicted = commit("我");
  EXPECT_EQ(gb(predicted.c_str()).size(), 48u);
  EXPECT_EQ(predicted, "一二三四五六七八九十一二三四五六七八九十一二三四");
}

TEST_F(SentenceMemoryTest, PredictionOffOrNoMatchLeavesItEmpty) {
  set_memory("我们今天下午开会 ");
  EXPECT_EQ(commit("我们今天", 0), "");
}

TEST_F(SentenceMemoryTest, SpanSettingLimitsTheSearch) {
  // A match beyond 8192 bytes of the memory, and one in the corpus.
  set_bytes(memory() + 9000, gb("春天来了 "));
  set_bytes(memory() + kSentenceMemorySize, gb("秋天到了 "));
  szsj1.sentence_search_span = 1;
  EXPECT_EQ(commit("春天"), "");
  std::memset(yjtjq, 0, sizeof yjtjq);
  EXPECT_EQ(commit("秋天"), "");
  std::memset(yjtjq, 0, sizeof yjtjq);
  szsj1.sentence_search_span = 0;
  EXPECT_EQ(commit("春天"), "来了");
  std::memset(yjtjq, 0, sizeof yjtjq);
  EXPECT_EQ(commit("秋天"), "到了");
}

}  // namespace

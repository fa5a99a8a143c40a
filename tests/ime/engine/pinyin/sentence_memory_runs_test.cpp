// The runs of the sentence memory that the composed sentence consults: the
// words the user wrote, the two-character ones written more than once, and
// two words written one right after the other.
#include <gtest/gtest.h>

#include <string>

#include "common/encoding.h"
#include "ime/engine/pinyin/sentence_memory_runs.h"

namespace {

MemoryRuns runs_of(const char* utf8) {
  MemoryRuns runs;
  runs.read(utf8_to_gb(utf8));
  return runs;
}

bool holds(const MemoryRuns& r, const char* w) { return r.holds(utf8_to_gb(w)); }
bool repeated(const MemoryRuns& r, const char* w) { return r.repeated(utf8_to_gb(w)); }
bool together(const MemoryRuns& r, const char* a, const char* b) {
  return r.written_together(utf8_to_gb(a), utf8_to_gb(b));
}

TEST(SentenceMemoryRuns, HoldsEveryRunOfTwoToFourCharactersWithinAClause) {
  const MemoryRuns r = runs_of("他们可能会来。打开文件，文件夹");
  const struct {
    const char* run;
    bool held;
  } kRuns[] = {
      {"他们", true},      {"可能", true},    {"能会", true},  // across words: the memory has no word bounds
      {"可能会来", true},  {"他们可能会", false},             // five characters are no run
      {"来打", false},     {"件文", false},                   // a sentence mark ends a run
      {"文件夹", true},    {"回来", false},
  };
  for (const auto& k : kRuns) EXPECT_EQ(holds(r, k.run), k.held) << k.run;
}

TEST(SentenceMemoryRuns, TwoCharactersCountAsRepeatedFromTheSecondTime) {
  const MemoryRuns once = runs_of("打开文件。");
  EXPECT_TRUE(holds(once, "文件"));
  EXPECT_FALSE(repeated(once, "文件"));
  const MemoryRuns twice = runs_of("打开文件。保存文件。");
  EXPECT_TRUE(repeated(twice, "文件"));
  EXPECT_FALSE(repeated(twice, "打开"));
}

TEST(SentenceMemoryRuns, TwoWordsWrittenTogether) {
  const MemoryRuns r = runs_of("他们可能会来。请先打开文件。");
  const struct {
    const char* first;
    const char* second;
    bool together;
  } kPairs[] = {
      {"可能", "会来", true},
      {"打开", "文件夹", true},  // as much of the second word as fits a run
      {"可能", "回来", false},
      {"会来", "请先", false},   // across a sentence mark
      {"可", "能", false},       // two characters make no pair run
  };
  for (const auto& p : kPairs) EXPECT_EQ(together(r, p.first, p.second), p.together) << p.first << p.second;
  EXPECT_TRUE(r.may_start_run(utf8_to_gb("可能")));
  EXPECT_TRUE(r.may_start_run(utf8_to_gb("可")));  // one character rules nothing out
  EXPECT_FALSE(r.may_start_run(utf8_to_gb("回来")));
}

TEST(SentenceMemoryRuns, ReadingOtherTextForgetsTheLast) {
  MemoryRuns r;
  r.read(utf8_to_gb("他们可能会来。"));
  const auto first = r.digest();
  r.read(utf8_to_gb("打开文件。"));
  EXPECT_NE(r.digest(), first);
  EXPECT_FALSE(holds(r, "可能"));
  EXPECT_TRUE(holds(r, "文件"));
}

}  // namespace

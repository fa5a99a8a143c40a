// The flat table of key counts answers as a plain map of counts does,
// through collisions, runs that wrap around the table's end, removals in
// the middle of a run and growth.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "ime/engine/pinyin/key_counts.h"

namespace {

// A step: add (true) or remove (false) the key.
struct Step {
  bool add;
  std::uint64_t key;
};

void expect_same(const KeyCounts& counts, const std::map<std::uint64_t, int>& model,
                 const std::vector<std::uint64_t>& keys, const char* what) {
  std::size_t held = 0;
  for (const auto& [key, n] : model) held += n > 0 ? 1 : 0;
  EXPECT_EQ(counts.size(), held) << what;
  for (const std::uint64_t key : keys) {
    const auto it = model.find(key);
    EXPECT_EQ(counts.contains(key), it != model.end() && it->second > 0) << what << ": key " << key;
  }
}

void run(const std::vector<Step>& steps, const char* what) {
  KeyCounts counts;
  std::map<std::uint64_t, int> model;
  std::vector<std::uint64_t> keys;
  for (const Step& s : steps) keys.push_back(s.key);
  for (const Step& s : steps) {
    if (s.add) {
      counts.add(s.key);
      ++model[s.key];
    } else {
      counts.remove(s.key);
      if (model[s.key] > 0) --model[s.key];
    }
    expect_same(counts, model, keys, what);
  }
}

TEST(KeyCounts, AnswersAsAMapOfCounts) {
  // The first table has 64 slots: keys 1, 65, 129 and 193 share a home,
  // 63 and 127 run over the end into slot 0.
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"counted twice, removed twice", {{true, 5}, {true, 5}, {false, 5}, {false, 5}}},
      {"removing what is not there", {{false, 7}, {true, 7}, {false, 8}, {false, 7}, {false, 7}}},
      {"a run of one home, its head removed", {{true, 1}, {true, 65}, {true, 129}, {false, 1}, {true, 193}}},
      {"a run of one home, its middle removed", {{true, 1}, {true, 65}, {true, 129}, {false, 65}, {false, 129}}},
      {"runs of two homes mixed", {{true, 1}, {true, 2}, {true, 65}, {true, 66}, {false, 1}, {false, 2}}},
      {"a run over the table's end", {{true, 63}, {true, 127}, {true, 0}, {false, 63}, {false, 0}, {true, 191}}},
  };
  for (const auto& c : cases) run(c.steps, c.name);
}

TEST(KeyCounts, FollowsAMapThroughGrowthAndLongRuns) {
  // Keys drawn from a small range of low bits, so that runs are long, and
  // more of them than the first table holds.
  std::vector<Step> steps;
  std::uint64_t x = 12345;
  for (int i = 0; i < 3000; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    const std::uint64_t key = ((x >> 33) % 200) * 64 + (x >> 60) % 4;
    steps.push_back({(x >> 20) % 3 != 0, key});
  }
  run(steps, "drawn steps");
}

}  // namespace

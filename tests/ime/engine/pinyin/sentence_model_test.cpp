// The sentence model file "pyjzmx.dat" as the engine reads it: a small file
// written here byte by byte, its words by reading, the word pairs one at a
// time and walked for many words at once, the word triples after two words,
// and the same file damaged in the ways a cut or foreign file is, each
// refused whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "ime/engine/pinyin/sentence_model.h"
#include "ime/engine/pinyin/sentence_model_format.h"

namespace {

namespace fmt = sentence_model_format;

struct Entry {
  std::string codes;  // two bytes a syllable
  const char* utf8;
  std::uint16_t cost;
  std::uint8_t backoff_quarter;  // back-off / 4
};
struct Pair {
  std::uint32_t first, second;
  std::int16_t change;
};

// Sorted by (codes, cost, text), as the generator writes them.
const std::vector<Entry> kEntries = {
    {"d4", "的", 300, 5},       // 0
    {"d4", "地", 900, 0},       // 1
    {"d4xa", "大小", 1200, 2},  // 2
    {"d4xa", "大校", 1500, 0},  // 3
    {"wo", "我", 500, 10},      // 4
    {"womf", "我们", 700, 3},   // 5
    {"xa", "小", 800, 0},       // 6
};
const std::vector<Pair> kPairs = {
    {0, 2, -120}, {0, 6, 40}, {4, 0, -200}, {4, 5, 15}, {5, 1, -60},
};
struct Triple {
  std::uint32_t third;
  std::int16_t change;
};
struct Context {
  std::uint32_t first, second;
  std::int16_t backoff;
  std::vector<Triple> triples;
};
// Sorted by the two entries, each context's triples by the third.
const std::vector<Context> kContexts = {
    {0, 2, 0, {{4, 60}}},                 // 的 大小: 我
    {4, 0, 30, {{2, -150}, {6, 25}}},     // 我 的: 大小, 小
    {5, 1, -10, {}},                      // 我们 地: a back-off alone
};

void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}
void put_u24(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 3; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}
void put_u16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

std::string model_image(const std::vector<Entry>& entries, const std::vector<Pair>& pairs,
                        const std::vector<Context>& contexts = kContexts) {
  std::string array, text, pair_bytes, context_bytes, triple_bytes;
  std::uint32_t next_pair = 0;  // the pairs are written in the order given
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    put_u32(array, static_cast<std::uint32_t>(text.size()));
    array += static_cast<char>(e.codes.size() / 2);
    array += static_cast<char>(e.backoff_quarter);
    put_u16(array, e.cost);
    while (next_pair < pairs.size() && pairs[next_pair].first < i) ++next_pair;
    put_u32(array, next_pair);
    text += e.codes + utf8_to_gb(e.utf8);
  }
  for (const Pair& p : pairs) {
    put_u24(pair_bytes, p.second);
    put_u16(pair_bytes, static_cast<std::uint16_t>(p.change));
  }
  std::uint32_t triples = 0;
  for (const Context& c : contexts) {
    put_u24(context_bytes, c.first);
    put_u24(context_bytes, c.second);
    put_u16(context_bytes, static_cast<std::uint16_t>(c.backoff));
    put_u24(context_bytes, triples);
    for (const Triple& t : c.triples) {
      put_u24(triple_bytes, t.third);
      put_u16(triple_bytes, static_cast<std::uint16_t>(t.change));
    }
    triples += static_cast<std::uint32_t>(c.triples.size());
  }
  std::string out(fmt::kMagic, fmt::kMagic + 4);
  put_u32(out, fmt::kVersion);
  put_u32(out, static_cast<std::uint32_t>(entries.size()));
  put_u32(out, fmt::kHeaderSize);
  put_u32(out, static_cast<std::uint32_t>(fmt::kHeaderSize + array.size()));
  put_u32(out, static_cast<std::uint32_t>(text.size()));
  std::uint32_t sum = 0;
  for (const std::string* part : {&array, &text, &pair_bytes, &context_bytes, &triple_bytes})
    for (unsigned char b : *part) sum += b;
  put_u32(out, sum);
  put_u32(out, static_cast<std::uint32_t>(fmt::kHeaderSize + array.size() + text.size()));
  put_u32(out, static_cast<std::uint32_t>(pairs.size()));
  put_u32(out, static_cast<std::uint32_t>(fmt::kHeaderSize + array.size() + text.size() + pair_bytes.size()));
  put_u32(out, static_cast<std::uint32_t>(contexts.size()));
  put_u32(out, triples);
  return out + array + text + pair_bytes + context_bytes + triple_bytes;
}

// Bytes after the text area of the image kEntries, kPairs and kContexts make.
std::size_t bytes_after_text() {
  std::size_t triples = 0;
  for (const Context& c : kContexts) triples += c.triples.size();
  return kPairs.size() * fmt::kPairSize + kContexts.size() * fmt::kContextSize + triples * fmt::kTripleSize;
}

class SentenceModelFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("sentence_model_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::unique_ptr<SentenceModel> open(const std::string& image) {
    const std::string path = (dir_ / fmt::kFileName).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << image;
    return SentenceModel::open(path);
  }

  std::filesystem::path dir_;
};

TEST_F(SentenceModelFile, ReadsTheWordsOfAReadingCheapestFirst) {
  const auto model = open(model_image(kEntries, kPairs));
  ASSERT_FALSE(model->empty());
  EXPECT_EQ(model->size(), kEntries.size());
  const struct {
    const char* codes;
    std::size_t first, last;
    bool extends;
  } kReadings[] = {
      {"d4", 0, 2, true},     // 大小 reads on from d4
      {"d4xa", 2, 4, false},
      {"wo", 4, 5, true},
      {"xa", 6, 7, false},
      {"zz", 7, 7, false},    // no word reads so
  };
  for (const auto& r : kReadings) {
    const SentenceModel::Range range = model->find(r.codes);
    EXPECT_EQ(range.first, r.first) << r.codes;
    EXPECT_EQ(range.last, r.last) << r.codes;
    EXPECT_EQ(range.extends, r.extends) << r.codes;
  }
  for (std::size_t i = 0; i < kEntries.size(); ++i) {
    EXPECT_EQ(gb_to_utf8(std::string(model->word(i).gb)), kEntries[i].utf8);
    EXPECT_EQ(model->word(i).cost, kEntries[i].cost);
    EXPECT_EQ(model->codes(i), kEntries[i].codes);
  }
  ASSERT_NE(model->best_for_initial('d'), nullptr);
  EXPECT_EQ(gb_to_utf8(std::string(model->best_for_initial('d')->gb)), "的");
  EXPECT_EQ(model->best_for_initial('q'), nullptr);
}

// A listed pair changes the second word's cost by its own amount; any
// other word after the first costs the first word's back-off. Walked for
// many words at once (ascending, some listed, some not, one twice), the
// pairs give what each asked alone gives.
TEST_F(SentenceModelFile, WordPairsOneByOneAndWalkedTogether) {
  const auto model = open(model_image(kEntries, kPairs));
  ASSERT_FALSE(model->empty());
  EXPECT_EQ(model->pairs(), kPairs.size());
  for (const Pair& p : kPairs) EXPECT_EQ(model->pair_change(p.first, p.second), p.change);
  EXPECT_EQ(model->pair_change(0, 4), 4 * 5);   // 的 我: not listed, 的's back-off
  EXPECT_EQ(model->pair_change(4, 6), 4 * 10);  // 我 小
  EXPECT_EQ(model->pair_change(6, 0), 0);       // 小 has no back-off
  EXPECT_EQ(model->pair_change(2, 2), 4 * 2);   // 大小 has no pairs at all
  const std::vector<std::size_t> seconds = {0, 1, 1, 2, 3, 5, 6};
  for (std::size_t first = 0; first < kEntries.size(); ++first) {
    std::vector<int> walked(seconds.size(), -9999);
    model->pair_changes(model->pairs_after(first), seconds.data(), seconds.size(), walked.data());
    for (std::size_t k = 0; k < seconds.size(); ++k)
      EXPECT_EQ(walked[k], model->pair_change(first, seconds[k])) << first << " then " << seconds[k];
  }
}

// A listed triple changes the third word's cost by its own amount; any
// other word after the two costs the context's back-off, and two words
// that are no context change nothing.
TEST_F(SentenceModelFile, WordTriplesAfterTwoWords) {
  const auto model = open(model_image(kEntries, kPairs));
  ASSERT_FALSE(model->empty());
  EXPECT_EQ(model->contexts(), kContexts.size());
  EXPECT_EQ(model->triples(), 3u);
  const struct {
    std::size_t first, second, third;
    int change;
  } kAsked[] = {
      {4, 0, 2, -150},  // 我 的 大小: listed
      {4, 0, 6, 25},    // 我 的 小: listed, the context's last
      {4, 0, 3, 30},    // 我 的 大校: the back-off
      {4, 0, 0, 30},    // below the first listed third
      {0, 2, 4, 60},    // 的 大小 我: the first context's only triple
      {0, 2, 5, 0},     // back-off 0
      {5, 1, 2, -10},   // a context without triples
      {0, 6, 2, 0},     // 的 小: no context
      {6, 6, 6, 0},     // 小 has no contexts
      {4, 7, 2, 0},     // an entry past the last
  };
  for (const auto& a : kAsked)
    EXPECT_EQ(model->triple_change(model->context(a.first, a.second), a.third), a.change)
        << a.first << " " << a.second << " " << a.third;
  // A model without triples reads as before, every context empty.
  const auto plain = open(model_image(kEntries, kPairs, {}));
  ASSERT_FALSE(plain->empty());
  EXPECT_EQ(plain->triple_change(plain->context(4, 0), 2), 0);
}

TEST_F(SentenceModelFile, RefusesADamagedFileWhole) {
  const std::string good = model_image(kEntries, kPairs);
  std::vector<Entry> disordered = kEntries;
  std::swap(disordered[4], disordered[6]);
  std::vector<Pair> pairs_disordered = kPairs;
  std::swap(pairs_disordered[0], pairs_disordered[1]);
  std::vector<Pair> pair_outside = kPairs;
  pair_outside.back().second = static_cast<std::uint32_t>(kEntries.size());
  std::vector<Context> contexts_disordered = kContexts;
  std::swap(contexts_disordered[0], contexts_disordered[1]);
  std::vector<Context> triples_disordered = kContexts;
  std::swap(triples_disordered[1].triples[0], triples_disordered[1].triples[1]);
  std::vector<Context> triple_outside = kContexts;
  triple_outside[1].triples.back().third = static_cast<std::uint32_t>(kEntries.size());
  std::vector<Context> context_outside = kContexts;
  context_outside.back().second = static_cast<std::uint32_t>(kEntries.size());
  const auto with_byte = [&](std::size_t at, char value) {
    std::string s = good;
    s[at] = value;
    return s;
  };
  const struct {
    const char* damage;
    std::string image;
  } kDamaged[] = {
      {"empty", ""},
      {"header cut", good.substr(0, 20)},
      {"entries cut", good.substr(0, fmt::kHeaderSize + 12)},
      {"text cut", good.substr(0, good.size() - bytes_after_text() - 3)},
      {"triples cut", good.substr(0, good.size() - 4)},
      {"one byte more", good + '\0'},
      {"another magic", with_byte(0, 'Q')},
      {"another version", with_byte(4, 9)},
      {"a byte changed", with_byte(good.size() - 1, static_cast<char>(good.back() ^ 1))},
      {"entries out of order", model_image(disordered, kPairs)},
      {"pairs out of order", model_image(kEntries, pairs_disordered)},
      {"pair outside the entries", model_image(kEntries, pair_outside)},
      {"contexts out of order", model_image(kEntries, kPairs, contexts_disordered)},
      {"triples out of order", model_image(kEntries, kPairs, triples_disordered)},
      {"triple outside the entries", model_image(kEntries, kPairs, triple_outside)},
      {"context outside the entries", model_image(kEntries, kPairs, context_outside)},
  };
  for (const auto& d : kDamaged) {
    const auto model = open(d.image);
    EXPECT_TRUE(model->empty()) << d.damage;
    EXPECT_EQ(model->size(), 0u) << d.damage;
  }
}

}  // namespace

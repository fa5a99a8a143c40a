// The sentence model file "pyjzmx.dat" as the engine reads it: a small file
// written here byte by byte, its words by reading, the word pairs one at a
// time and walked for many words at once, the word triples after two words,
// the cheapest words by their initials, and the same file damaged: refused
// whole when its areas do not fit, a damaged record read as none.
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

// The initials table of kEntries: 的 for d, 我 for w, 小 for x; 大小 for
// x after d, 我们 for m after w.
std::string initials_table(const std::vector<std::pair<std::size_t, std::uint32_t>>& slots) {
  std::vector<std::uint32_t> table(fmt::kInitials + fmt::kInitials * fmt::kInitials, fmt::kNoWord);
  for (const auto& [slot, entry] : slots) table[slot] = entry;
  std::string out;
  for (std::uint32_t entry : table) put_u32(out, entry);
  return out;
}
std::size_t one(char initial) { return static_cast<std::size_t>(initial - 'a'); }
std::size_t two(char first, char second) {
  return fmt::kInitials + one(first) * fmt::kInitials + one(second);
}
const std::string kInitialsTable =
    initials_table({{one('d'), 0}, {one('w'), 4}, {one('x'), 6}, {two('d', 'x'), 2}, {two('w', 'm'), 5}});

std::string model_image(const std::vector<Entry>& entries, const std::vector<Pair>& pairs,
                        const std::vector<Context>& contexts = kContexts,
                        const std::string& initials = kInitialsTable) {
  std::string array, text, pair_bytes, context_bytes, triple_bytes;
  std::uint32_t next_pair = 0;  // the pairs and contexts are written in the order given
  std::uint32_t next_context = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    put_u32(array, static_cast<std::uint32_t>(text.size()));
    array += static_cast<char>(e.codes.size() / 2);
    array += static_cast<char>(e.backoff_quarter);
    put_u16(array, e.cost);
    while (next_pair < pairs.size() && pairs[next_pair].first < i) ++next_pair;
    put_u32(array, next_pair);
    while (next_context < contexts.size() && contexts[next_context].first < i) ++next_context;
    put_u32(array, next_context);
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
  const std::size_t at = fmt::kHeaderSize + initials.size();
  std::string out(fmt::kMagic, fmt::kMagic + 4);
  put_u32(out, fmt::kVersion);
  put_u32(out, static_cast<std::uint32_t>(entries.size()));
  put_u32(out, static_cast<std::uint32_t>(at));
  put_u32(out, static_cast<std::uint32_t>(at + array.size()));
  put_u32(out, static_cast<std::uint32_t>(text.size()));
  std::uint32_t sum = 0;
  for (const std::string* part :
       std::initializer_list<const std::string*>{&initials, &array, &text, &pair_bytes, &context_bytes, &triple_bytes})
    for (unsigned char b : *part) sum += b;
  put_u32(out, sum);
  put_u32(out, static_cast<std::uint32_t>(at + array.size() + text.size()));
  put_u32(out, static_cast<std::uint32_t>(pairs.size()));
  put_u32(out, static_cast<std::uint32_t>(at + array.size() + text.size() + pair_bytes.size()));
  put_u32(out, static_cast<std::uint32_t>(contexts.size()));
  put_u32(out, triples);
  return out + initials + array + text + pair_bytes + context_bytes + triple_bytes;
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
  EXPECT_EQ(model->best_for_initials('d', 'x'), 2u);  // 大小
  EXPECT_EQ(model->best_for_initials('w', 'm'), 5u);  // 我们
  EXPECT_EQ(model->best_for_initials('x', 'd'), SentenceModel::kNoWord);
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

// Offsets in the image kEntries, kPairs and kContexts make.
std::size_t entry_field(std::size_t entry, std::size_t field) {
  return fmt::kHeaderSize + fmt::kInitialsSize + entry * fmt::kEntrySize + field;
}
std::size_t context_field(std::size_t context, std::size_t field) {
  std::size_t text = 0;
  for (const Entry& e : kEntries) text += 2 * e.codes.size();
  return entry_field(kEntries.size(), 0) + text + kPairs.size() * fmt::kPairSize + context * fmt::kContextSize + field;
}
std::string with_byte(std::string image, std::size_t at, char value) {
  image[at] = value;
  return image;
}

// A file whose header or areas do not fit is refused whole when it is
// opened: nothing in it can be trusted to say where anything is.
TEST_F(SentenceModelFile, RefusesAFileWhoseAreasDoNotFit) {
  const std::string good = model_image(kEntries, kPairs);
  const struct {
    const char* damage;
    std::string image;
  } kDamaged[] = {
      {"empty", ""},
      {"header cut", good.substr(0, 20)},
      {"initials table cut", good.substr(0, fmt::kHeaderSize + 100)},
      {"initials table short", model_image(kEntries, kPairs, kContexts, kInitialsTable.substr(4))},
      {"entries cut", good.substr(0, entry_field(1, 0))},
      {"text cut", good.substr(0, good.size() - bytes_after_text() - 3)},
      {"triples cut", good.substr(0, good.size() - 4)},
      {"one byte more", good + '\0'},
      {"another magic", with_byte(good, 0, 'Q')},
      {"another version", with_byte(good, 4, 9)},
  };
  for (const auto& d : kDamaged) {
    const auto model = open(d.image);
    EXPECT_TRUE(model->empty()) << d.damage;
    EXPECT_EQ(model->size(), 0u) << d.damage;
  }
}

// Damage inside the records is met as they are read, never by walking the
// file when it is opened (the validator checks every record when the file
// is built): a damaged entry reads as no word, a damaged range of pairs,
// contexts or triples as none (the back-off alone), a damaged word of the
// initials table as none; a damaged pair or triple names a word that is
// only compared, so it changes a cost. Whatever the damage, every lookup
// stays inside the file, and what it did not touch reads as written.
TEST_F(SentenceModelFile, ReadsADamagedRecordAsNone) {
  const std::string good = model_image(kEntries, kPairs);
  std::vector<Entry> disordered = kEntries;
  std::swap(disordered[4], disordered[6]);
  std::vector<Pair> pairs_disordered = kPairs;
  std::swap(pairs_disordered[0], pairs_disordered[1]);
  std::vector<Pair> pair_outside = kPairs;
  pair_outside.back().second = static_cast<std::uint32_t>(kEntries.size());
  std::vector<Context> contexts_disordered = kContexts;
  std::swap(contexts_disordered[0], contexts_disordered[1]);
  std::vector<Context> context_outside = kContexts;
  context_outside.back().second = static_cast<std::uint32_t>(kEntries.size());
  std::vector<Context> triples_disordered = kContexts;
  std::swap(triples_disordered[1].triples[0], triples_disordered[1].triples[1]);
  std::vector<Context> triple_outside = kContexts;
  triple_outside[1].triples.back().third = static_cast<std::uint32_t>(kEntries.size());
  const auto no_word = [](const SentenceModel& m, std::size_t i) {
    return m.word(i).gb.empty() && m.codes(i).empty();
  };
  const auto reads_as_written = [](const SentenceModel& m, std::size_t i) {
    return gb_to_utf8(std::string(m.word(i).gb)) == kEntries[i].utf8 && m.codes(i) == kEntries[i].codes;
  };
  using Check = std::function<void(const SentenceModel&)>;
  const struct {
    const char* damage;
    std::string image;
    Check check;
  } kDamaged[] = {
      {"entry text past the text area", with_byte(good, entry_field(6, 1), 0x7F),
       [&](const SentenceModel& m) {
         EXPECT_TRUE(no_word(m, 6));
         EXPECT_EQ(m.find("xa").first, m.find("xa").last);
         EXPECT_EQ(m.best_for_initial('x'), nullptr);  // its slot names the damaged entry
         EXPECT_TRUE(reads_as_written(m, 5));
       }},
      {"entry of no syllables", with_byte(good, entry_field(3, 4), 0),
       [&](const SentenceModel& m) {
         EXPECT_TRUE(no_word(m, 3));
         EXPECT_TRUE(reads_as_written(m, 2));
       }},
      {"entry of nine syllables", with_byte(good, entry_field(3, 4), 9),
       [&](const SentenceModel& m) { EXPECT_TRUE(no_word(m, 3)); }},
      {"entries out of order", model_image(disordered, kPairs),
       [&](const SentenceModel& m) { EXPECT_EQ(gb_to_utf8(std::string(m.word(4).gb)), "小"); }},
      {"entry pairs past the pair array", with_byte(good, entry_field(6, 8), static_cast<char>(kPairs.size() + 1)),
       [&](const SentenceModel& m) {
         EXPECT_EQ(m.pair_change(5, 1), 4 * 3);  // 我们 地: the back-off alone
         EXPECT_EQ(m.pair_change(4, 0), -200);
       }},
      {"entry pairs before the last entry's", with_byte(good, entry_field(5, 8), 0),
       [&](const SentenceModel& m) {
         EXPECT_EQ(m.pair_change(4, 0), 4 * 10);  // 我 的: the back-off alone
         EXPECT_EQ(m.pair_change(0, 2), -120);
       }},
      {"entry contexts past the contexts", with_byte(good, entry_field(5, 12), 9),
       [&](const SentenceModel& m) {
         EXPECT_EQ(m.triple_change(m.context(4, 0), 2), 0);  // its contexts end where they cannot
         EXPECT_EQ(m.triple_change(m.context(0, 2), 4), 60);
       }},
      {"context triples past the triple array", with_byte(good, context_field(2, 8), 9),
       [&](const SentenceModel& m) {
         EXPECT_EQ(m.triple_change(m.context(4, 0), 6), 0);
         EXPECT_EQ(m.triple_change(m.context(5, 1), 2), 0);
         EXPECT_EQ(m.triple_change(m.context(0, 2), 4), 60);
       }},
      {"context triples before the last context's", with_byte(good, context_field(2, 8), 0),
       [&](const SentenceModel& m) { EXPECT_EQ(m.triple_change(m.context(4, 0), 2), 0); }},
      {"contexts out of order", model_image(kEntries, kPairs, contexts_disordered),
       [&](const SentenceModel& m) { EXPECT_EQ(m.triple_change(m.context(5, 1), 2), -10); }},
      {"context outside the entries", model_image(kEntries, kPairs, context_outside),
       [&](const SentenceModel& m) {
         EXPECT_EQ(m.triple_change(m.context(5, 1), 2), 0);
         EXPECT_EQ(m.triple_change(m.context(4, 0), 2), -150);
       }},
      {"initials table naming another initial's word",
       model_image(kEntries, kPairs, kContexts, initials_table({{one('w'), 6}, {two('d', 'x'), 7}})),
       [&](const SentenceModel& m) {
         EXPECT_EQ(m.best_for_initial('w'), nullptr);
         EXPECT_EQ(m.best_for_initials('d', 'x'), SentenceModel::kNoWord);
       }},
      {"a byte changed", with_byte(good, good.size() - 1, static_cast<char>(good.back() ^ 1)),
       [&](const SentenceModel& m) { EXPECT_EQ(m.triple_change(m.context(4, 0), 2), -150); }},
      {"pairs out of order", model_image(kEntries, pairs_disordered),
       [&](const SentenceModel& m) { EXPECT_EQ(m.pair_change(4, 0), -200); }},
      {"pair outside the entries", model_image(kEntries, pair_outside),
       [&](const SentenceModel& m) {
         EXPECT_EQ(m.pair_change(5, 1), 4 * 3);
         EXPECT_EQ(m.pair_change(4, 5), 15);
       }},
      {"triples out of order", model_image(kEntries, kPairs, triples_disordered),
       [&](const SentenceModel& m) { EXPECT_EQ(m.triple_change(m.context(0, 2), 4), 60); }},
      {"triple outside the entries", model_image(kEntries, kPairs, triple_outside),
       [&](const SentenceModel& m) {
         EXPECT_EQ(m.triple_change(m.context(4, 0), 6), 30);  // the context's back-off
         EXPECT_EQ(m.triple_change(m.context(4, 0), 2), -150);
       }},
  };
  for (const auto& d : kDamaged) {
    SCOPED_TRACE(d.damage);
    const auto model = open(d.image);
    ASSERT_FALSE(model->empty());
    d.check(*model);
    // Every lookup of every entry, one past the last included.
    const std::vector<std::size_t> all = {0, 1, 2, 3, 4, 5, 6, 7};
    for (std::size_t a : all) {
      std::vector<int> changes(all.size());
      model->pair_changes(model->pairs_after(a), all.data(), all.size(), changes.data());
      for (std::size_t b : all)
        for (std::size_t c : all) model->triple_change(model->context(a, b), c);
    }
    for (const char* codes : {"d4", "d4xa", "wo", "womf", "xa", "zz"}) model->find(codes);
  }
}

}  // namespace

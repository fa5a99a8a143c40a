// Reading the word pairs and triples of a binary language model file: a
// small file of the same layout, written here bit by bit, and the same file
// damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/temp_home.h"
#include "tools/pinyin_lm/lm_file_bigrams.h"

namespace {

struct Triple {
  std::uint32_t zeroth;  // the word before the pair
  unsigned bin;          // probability bin
};
struct Pair {
  std::uint32_t first, second;
  unsigned bin;          // probability bin
  unsigned backoff_bin;
  std::vector<Triple> triples;  // in word order
};

// Words: <unk>, <s>, 甲, 乙. Pairs (keyed by the second word in the file,
// in this order): <s> 甲, 乙 甲 (with a back-off), 甲 乙. Triples: <s> 乙 甲,
// 甲 乙 甲, 乙 甲 乙.
constexpr float kProbBins[4] = {-0.25f, -0.5f, -1.0f, -2.0f};
constexpr float kTripleBins[4] = {-3.0f, -3.5f, -4.0f, -4.5f};
const std::vector<Pair> kPairs = {{1, 2, 0, 0, {}}, {3, 2, 2, 1, {{1, 0}, {2, 1}}}, {2, 3, 1, 0, {{3, 3}}}};

unsigned bits_for(std::uint64_t value) {
  unsigned bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

class Bits {
 public:
  explicit Bits(std::vector<unsigned char>& out) : out_(out) {}
  void put(std::uint64_t value, unsigned length) {
    for (unsigned i = 0; i < length; ++i, ++bit_) {
      if (bit_ / 8 >= out_.size()) out_.push_back(0);
      if (value >> i & 1) out_[bit_ / 8] |= static_cast<unsigned char>(1u << (bit_ % 8));
    }
  }

 private:
  std::vector<unsigned char>& out_;
  std::size_t bit_ = 0;
};

template <typename T>
void put(std::vector<unsigned char>& f, T v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  f.insert(f.end(), p, p + sizeof v);
}

std::vector<unsigned char> small_model() {
  const std::uint64_t words = 4, pairs = kPairs.size();
  std::uint64_t triples = 0;
  for (const Pair& p : kPairs) triples += p.triples.size();
  std::vector<unsigned char> f(0x58, 0);
  const char magic[] = "mmap lm http://kheafield.com/code format version 5\n";
  std::memcpy(f.data(), magic, sizeof magic - 1);
  f.push_back(3);  // order
  f.resize(0x60, 0);
  put<std::uint32_t>(f, 5);  // quantized trie with packed pointers
  put<std::uint32_t>(f, 1);
  put<std::uint32_t>(f, 1);
  for (std::uint64_t c : {words, pairs, triples}) put(f, c);
  f.resize(0x88, 0);
  put(f, words - 1);
  f.resize(f.size() + 8 * words, 0);  // word hashes, not read
  const unsigned prob_bits = 2, backoff_bits = 1;
  f.push_back(2);
  f.push_back(prob_bits);
  f.push_back(backoff_bits);
  f.resize(f.size() + 5, 0);
  for (float p : kProbBins) put(f, p);
  for (float b : {0.0f, -0.5f}) put(f, b);
  for (float p : kTripleBins) put(f, p);
  // Unigram records: p, back-off, first record of the pairs ending in it.
  std::map<std::uint32_t, std::uint64_t> first_of;
  for (std::uint32_t w = 0, at = 0; w <= words; ++w) {
    first_of[w] = at;
    for (const Pair& p : kPairs) at += p.second == w ? 1 : 0;
  }
  for (std::uint32_t w = 0; w <= words + 1; ++w) {
    put(f, w < words ? -1.0f - static_cast<float>(w) : 0.0f);
    put(f, w < words ? -0.1f * static_cast<float>(w) : 0.0f);
    put(f, w <= words ? first_of[w] : std::uint64_t{0});
  }
  // The pointer table: version, no high bits configured, one entry (0):
  // every pair record holds its first triple whole.
  f.push_back(0);
  f.push_back(0);
  f.resize(f.size() + 6 + 8 + 7, 0);
  const unsigned next_bits = bits_for(triples);
  const unsigned record_bits = 3 + backoff_bits + prob_bits + next_bits;
  std::vector<unsigned char> packed, packed_triples;
  Bits bits(packed), triple_bits(packed_triples);
  std::uint64_t next = 0;
  for (std::uint32_t second = 0; second < words; ++second)
    for (const Pair& p : kPairs)
      if (p.second == second) {
        bits.put(p.first, 3);
        bits.put(p.backoff_bin, backoff_bits);
        bits.put(p.bin, prob_bits);
        bits.put(next, next_bits);
        for (const Triple& t : p.triples) {
          triple_bits.put(t.zeroth, 3);
          triple_bits.put(t.bin, prob_bits);
        }
        next += p.triples.size();
      }
  bits.put(0, 3 + backoff_bits + prob_bits);  // the closing record
  bits.put(next, next_bits);
  packed.resize(((1 + pairs) * record_bits + 7) / 8 + 8, 0);
  packed_triples.resize(((1 + triples) * (3 + prob_bits) + 7) / 8 + 8, 0);
  f.insert(f.end(), packed.begin(), packed.end());
  f.insert(f.end(), packed_triples.begin(), packed_triples.end());
  for (const char* w : {"<unk>", "<s>", "\xE7\x94\xB2", "\xE4\xB9\x99"}) f.insert(f.end(), w, w + std::strlen(w) + 1);
  return f;
}

class LmFileBigrams : public TempHome {
 protected:
  std::string model_file(const std::vector<unsigned char>& bytes) const {
    const std::string path = home() + "/model.lm";
    write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return path;
  }
};

TEST_F(LmFileBigrams, ReadsEveryPairWordAndBackoff) {
  const pinyin_lm::LmFileBigrams file(model_file(small_model()));
  ASSERT_EQ(file.words().size(), 4u);
  EXPECT_EQ(file.words()[2], "\xE7\x94\xB2");
  EXPECT_FLOAT_EQ(file.probability(3), -4.0f);
  EXPECT_FLOAT_EQ(file.backoff(2), -0.2f);
  std::vector<std::tuple<std::uint32_t, std::uint32_t, float>> seen;
  file.for_each_pair([&](std::uint32_t a, std::uint32_t b, float p) { seen.emplace_back(a, b, p); });
  const std::vector<std::tuple<std::uint32_t, std::uint32_t, float>> want = {
      {1, 2, -0.25f}, {3, 2, -1.0f}, {2, 3, -0.5f}};
  EXPECT_EQ(seen, want);
}

// Each triple with the pair it extends, and the back-offs of the pairs
// that have one.
TEST_F(LmFileBigrams, ReadsEveryTripleAndPairBackoff) {
  const pinyin_lm::LmFileBigrams file(model_file(small_model()));
  EXPECT_EQ(file.triple_count(), 3u);
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, float, float>> seen;
  file.for_each_triple([&](std::uint32_t z, std::uint32_t a, std::uint32_t b, float p3, float p2) {
    seen.emplace_back(z, a, b, p3, p2);
  });
  const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, float, float>> want = {
      {1, 3, 2, -3.0f, -1.0f}, {2, 3, 2, -3.5f, -1.0f}, {3, 2, 3, -4.5f, -0.5f}};
  EXPECT_EQ(seen, want);
  std::vector<std::tuple<std::uint32_t, std::uint32_t, float>> backoffs;
  file.for_each_pair_backoff([&](std::uint32_t a, std::uint32_t b, float bo) { backoffs.emplace_back(a, b, bo); });
  const std::vector<std::tuple<std::uint32_t, std::uint32_t, float>> want_backoffs = {{3, 2, -0.5f}};
  EXPECT_EQ(backoffs, want_backoffs);
}

TEST_F(LmFileBigrams, DamagedFilesAreRefusedWithAReason) {
  const std::vector<unsigned char> good = small_model();
  std::vector<std::vector<unsigned char>> bad;
  for (std::size_t cut : {std::size_t{0}, std::size_t{40}, std::size_t{0x90}, std::size_t{300}, good.size() - 20, good.size() - 3})
    bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
  auto changed = [&](std::size_t at, unsigned char v) {
    std::vector<unsigned char> b = good;
    b[at] = v;
    return b;
  };
  bad.push_back(changed(0, 'x'));     // not a model file
  bad.push_back(changed(0x58, 4));    // order 4
  bad.push_back(changed(0x60, 2));    // another layout
  bad.push_back(changed(0x74, 9));    // more pairs than the records say
  for (std::size_t i = 0; i < bad.size(); ++i) {
    const std::string path = model_file(bad[i]);
    try {
      pinyin_lm::LmFileBigrams file(path);
      ADD_FAILURE() << "damaged file " << i << " was read";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(pinyin_lm::LmFileBigrams(home() + "/missing.lm"), std::runtime_error);
}

}  // namespace

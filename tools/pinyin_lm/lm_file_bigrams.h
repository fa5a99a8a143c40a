// The word pairs of the libime language model file (zh_CN.lm, a quantized
// trie in the binary format of the KenLM toolkit), read straight from the
// file at build time: the scoring library answers one pair at a time but
// cannot list them, and the sentence model wants every pair the file holds.
//
// Only the layout Debian's file has is read (order 3, quantized probabilities
// and back-offs, packed child pointers); anything else is refused with the
// reason, and the generator stops with it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pinyin_lm {

class LmFileBigrams {
 public:
  // Reads and checks the file; throws std::runtime_error with the reason
  // when it is missing or not of the layout read here.
  explicit LmFileBigrams(const std::string& path);

  // Words by their index in the file (UTF-8; index 0 is "<unk>").
  const std::vector<std::string>& words() const { return words_; }
  // log10 p(word) and the word's back-off (log10), as the file holds them.
  float probability(std::uint32_t word) const;
  float backoff(std::uint32_t word) const;
  // Calls f(first, second, log10 p(second | first)) for every word pair
  // the file lists.
  void for_each_pair(const std::function<void(std::uint32_t, std::uint32_t, float)>& f) const;
  std::uint64_t pair_count() const { return counts_[1]; }
  // Calls f(first, second, back-off) for every listed pair with a back-off
  // other than 0: log10 of what any third word not listed after the two
  // costs against its cost after `second` alone.
  void for_each_pair_backoff(const std::function<void(std::uint32_t, std::uint32_t, float)>& f) const;
  // Calls f(zeroth, first, second, log10 p(second | zeroth first),
  // log10 p(second | first)) for every word triple the file lists.
  void for_each_triple(
      const std::function<void(std::uint32_t, std::uint32_t, std::uint32_t, float, float)>& f) const;
  std::uint64_t triple_count() const { return counts_[2]; }

 private:
  std::uint64_t read_bits(std::uint64_t bit, unsigned length) const;
  std::uint64_t read_bits_at(std::size_t base, std::uint64_t bit, unsigned length) const;
  std::uint64_t next_of(std::uint32_t word) const;
  // The pair records' first triple: the high bits from the pointer table,
  // the low bits from the record itself.
  std::uint64_t triples_of(std::uint64_t pair) const;
  float bin(std::size_t table, std::uint64_t index) const;
  // One pair record: its index, its two words (the first may be past the
  // word list in a damaged file), log10 p(second | first) and the back-off.
  struct PairRecord {
    std::uint64_t index;
    std::uint32_t first, second;
    float probability, backoff;
  };
  // Calls f for every pair record, in file order.
  void for_each_record(const std::function<void(const PairRecord&)>& f) const;

  std::vector<unsigned char> file_;
  std::uint64_t counts_[3] = {};
  std::size_t unigrams_ = 0;     // offset of the unigram records
  std::size_t prob_table_ = 0;   // offset of the pair probability bins
  std::size_t bigram_bits_ = 0;  // offset of the packed pair records
  std::size_t pointer_table_ = 0;  // offset of the pair records' pointer table
  std::uint64_t pointer_entries_ = 0;
  unsigned inline_bits_ = 0;       // low pointer bits kept in each pair record
  std::size_t triple_bits_ = 0;    // offset of the packed triple records
  unsigned word_bits_ = 0;
  unsigned prob_bits_ = 0;
  unsigned backoff_bits_ = 0;
  unsigned record_bits_ = 0;
  std::vector<std::string> words_;
};

}  // namespace pinyin_lm

/*
 * Reads a whole binary model into memory and works out where each section lies from the word, pair
 * and triple counts and the bit widths, since a section starts where the one before it ends. The
 * constructor does this in file order and refuses what does not fit; the other methods rely on the
 * offsets and widths it leaves. Pair walks take each word's record range from the unigram records,
 * and the triple walk builds on them, finding each pair's range through triples_of.
 */
#include "tools/pinyin_lm/lm_file_bigrams.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools/source/provenance.h"

namespace pinyin_lm {

namespace {

constexpr char kMagic[] = "mmap lm http://kheafield.com/code format version 5\n";
// Fixed places of the file header.
constexpr std::size_t kOrderAt = 0x58;
constexpr std::size_t kModelTypeAt = 0x60;
constexpr std::size_t kCountsAt = 0x6c;
// The quantized trie with packed child pointers.
constexpr std::uint32_t kQuantArrayTrie = 5;
constexpr unsigned char kQuantVersion = 2;
constexpr unsigned char kPointerTableVersion = 0;
constexpr std::size_t kUnigramRecord = 16;  // float p, float back-off, u64 first child
// Unigram records: one per word, one closing the last word's children, and
// one unused.
constexpr std::size_t kUnigramExtraRecords = 2;
constexpr unsigned kMaxOrder = 3;

// The width of the highest set bit: 0 gives 0, 5 gives 3, 8 gives 4.
unsigned bits_for(std::uint64_t value) {
  unsigned bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

// Rounds up to a multiple of 8, so the header end at 0x6c + 24 = 132 becomes 136.
std::size_t align8(std::size_t at) { return (at + 7) & ~static_cast<std::size_t>(7); }

}  // namespace

LmFileBigrams::LmFileBigrams(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  note_source(path);
  file_.assign(std::istreambuf_iterator<char>(in), {});
  const std::size_t size = file_.size();
  auto need = [&](std::size_t end, const char* what) {
    if (end > size) throw std::runtime_error(path + ": cut short in the " + what);
  };
  // Copies the bytes because the counts start at 0x6c, which is not a multiple of 8.
  auto u64 = [&](std::size_t at) {
    std::uint64_t v;
    std::memcpy(&v, &file_[at], sizeof v);
    return v;
  };
  need(kCountsAt + 8 * kMaxOrder, "header");
  if (std::memcmp(file_.data(), kMagic, sizeof kMagic - 1) != 0) throw std::runtime_error(path + ": not a binary language model");
  std::uint32_t type;
  std::memcpy(&type, &file_[kModelTypeAt], sizeof type);
  if (file_[kOrderAt] != kMaxOrder || type != kQuantArrayTrie)
    throw std::runtime_error(path + ": a layout other than the order-3 quantized trie");
  for (unsigned i = 0; i < kMaxOrder; ++i) counts_[i] = u64(kCountsAt + 8 * i);
  // These limits keep word indexes within 32 bits and the 64-bit size sums below from wrapping.
  if (counts_[0] < 2 || counts_[0] > (1u << 30) || counts_[1] > (1ull << 40) || counts_[2] > (1ull << 40))
    throw std::runtime_error(path + ": implausible counts");

  // Word hashes, then the quantization bins.
  const std::size_t vocabulary = align8(kCountsAt + 8 * kMaxOrder);
  const std::size_t quant = vocabulary + 8 + 8 * counts_[0];
  need(quant + 8, "word table");
  if (file_[quant] != kQuantVersion) throw std::runtime_error(path + ": unknown quantization");
  prob_bits_ = file_[quant + 1];
  backoff_bits_ = file_[quant + 2];
  if (prob_bits_ == 0 || prob_bits_ > 24 || backoff_bits_ > 24) throw std::runtime_error(path + ": implausible bins");
  prob_table_ = quant + 8;  // pair probabilities, pair back-offs, triple probabilities
  // Each bin is a 4-byte float, so a width of 8 bits makes a table of 4 << 8 = 1024 bytes.
  const std::size_t bins = (std::size_t{4} << prob_bits_) * 2 + (std::size_t{4} << backoff_bits_);
  unigrams_ = quant + 8 + bins;

  // The pairs: a table of the high bits of the child pointers, then the
  // packed records (word, back-off bin, probability bin, low pointer bits).
  const std::size_t pairs = unigrams_ + kUnigramRecord * (counts_[0] + kUnigramExtraRecords);
  need(pairs + 16, "word records");
  // A back-off width of 0 passes the earlier check but makes a 4-byte table, which leaves this
  // offset off the multiple of 8 and is refused here.
  if (pairs % 8 != 0 || file_[pairs] != kPointerTableVersion) throw std::runtime_error(path + ": unknown pointer table");
  const unsigned configured = file_[pairs + 1];
  const std::uint64_t max_offset = counts_[1] + 1, max_next = counts_[2];
  const unsigned required = bits_for(max_next);
  unsigned chop = 0;
  long double lowest = 0;
  // The split of the child pointers is recomputed, and it must match the file's or every later
  // offset shifts. Moving c high bits out costs 64 bits per table entry and saves c bits per
  // record. With 100 pairs and 1000 triples, required is 10 and the changes are 0, 64 - 101 = -37,
  // 192 - 202 = -10, then positive, so chop is 1. A tie keeps the smaller c.
  for (unsigned c = 0; c <= std::min(required, configured); ++c) {
    const long double change = static_cast<long double>(max_next >> (required - c)) * 64 -
                               static_cast<long double>(max_offset) * c;
    if (c == 0 || change < lowest) {
      lowest = change;
      chop = c;
    }
  }
  // One entry for each value of the high bits, 0 included: (1000 >> 9) + 1 = 2 in that example.
  const std::uint64_t table_count = (max_next >> (required - chop)) + 1;
  pointer_table_ = pairs + 8;
  pointer_entries_ = table_count;
  inline_bits_ = required - chop;
  bigram_bits_ = pairs + 8 * (1 + table_count) + 7;
  word_bits_ = bits_for(counts_[0]);
  record_bits_ = word_bits_ + backoff_bits_ + prob_bits_ + (required - chop);
  // There is one record more than there are pairs, because triples_of reads the record after the
  // last pair to find where its triples end. Bits are rounded up to whole bytes: 101 records of 30
  // bits take 379 bytes, plus 8.
  const std::size_t triples = bigram_bits_ + ((1 + counts_[1]) * record_bits_ + 7) / 8 + 8;
  triple_bits_ = triples;
  const std::size_t strings = triples + ((1 + counts_[2]) * (word_bits_ + prob_bits_) + 7) / 8 + 8;
  need(strings, "word pairs");

  // The words themselves close the file, in index order.
  words_.reserve(counts_[0]);
  // Each word ends in a zero byte. A missing terminator ends the loop early, and the count check
  // below then throws.
  for (std::size_t p = strings; p < size && words_.size() < counts_[0];) {
    const void* zero = std::memchr(&file_[p], 0, size - p);
    if (!zero) break;
    const std::size_t end = static_cast<const unsigned char*>(zero) - file_.data();
    words_.emplace_back(reinterpret_cast<const char*>(&file_[p]), end - p);
    p = end + 1;
  }
  if (words_.size() != counts_[0] || words_[0] != "<unk>") throw std::runtime_error(path + ": the word list does not match");
  // Rising pointers that end at the pair count keep every record index used by for_each_record
  // below counts_[1]. For the last word, w + 1 reads the closing record.
  for (std::uint32_t w = 0; w < counts_[0]; ++w)
    if (next_of(w) > next_of(w + 1)) throw std::runtime_error(path + ": pair pointers out of order");
  if (next_of(static_cast<std::uint32_t>(counts_[0])) != counts_[1]) throw std::runtime_error(path + ": pair count does not match");
  // Reading a record takes 8 bytes from its first byte on.
  file_.resize(file_.size() + 8, 0);
}

std::uint64_t LmFileBigrams::read_bits(std::uint64_t bit, unsigned length) const {
  return read_bits_at(bigram_bits_, bit, length);
}

// Loads 8 bytes from the byte holding the first bit, lowest bits first, so it relies on a
// little-endian machine. Bit 30 means byte 3 shifted by 6. The shift can drop up to 7 bits,
// leaving at least 57, more than the widest field here; a length of 0 gives 0.
std::uint64_t LmFileBigrams::read_bits_at(std::size_t base, std::uint64_t bit, unsigned length) const {
  std::uint64_t v;
  std::memcpy(&v, &file_[base + (bit >> 3)], sizeof v);
  return (v >> (bit & 7)) & ((std::uint64_t{1} << length) - 1);
}

float LmFileBigrams::bin(std::size_t table, std::uint64_t index) const {
  float p;
  std::memcpy(&p, &file_[table + 4 * index], sizeof p);
  return p;
}

std::uint64_t LmFileBigrams::triples_of(std::uint64_t pair) const {
  // The table holds, for each value of the high bits, the first record
  // whose pointer has them: the last entry not past the record is its own.
  std::uint64_t lo = 0, hi = pointer_entries_;
  // Entry 0 is never read, so lo stays 0 when no later entry fits. With 9 inline bits and entries
  // 0 and 60, pair 70 ends with lo = 1, and low bits of 5 give triple (1 << 9) | 5 = 517.
  while (hi - lo > 1) {
    const std::uint64_t mid = lo + (hi - lo) / 2;
    std::uint64_t first;
    std::memcpy(&first, &file_[pointer_table_ + 8 * mid], sizeof first);
    if (first <= pair) lo = mid;
    else hi = mid;
  }
  const std::uint64_t low = read_bits(pair * record_bits_ + word_bits_ + backoff_bits_ + prob_bits_, inline_bits_);
  return (lo << inline_bits_) | low;
}

// Also valid for word == counts_[0], the closing record, so next_of(w) to next_of(w + 1) is the
// half-open range of a word's pairs.
std::uint64_t LmFileBigrams::next_of(std::uint32_t word) const {
  std::uint64_t v;
  std::memcpy(&v, &file_[unigrams_ + kUnigramRecord * word + 8], sizeof v);
  return v;
}

float LmFileBigrams::probability(std::uint32_t word) const {
  float v;
  std::memcpy(&v, &file_[unigrams_ + kUnigramRecord * word], sizeof v);
  return v;
}

float LmFileBigrams::backoff(std::uint32_t word) const {
  float v;
  std::memcpy(&v, &file_[unigrams_ + kUnigramRecord * word + 4], sizeof v);
  return v;
}

void LmFileBigrams::for_each_record(const std::function<void(const PairRecord&)>& f) const {
  // The back-off bins start right after the 1 << prob_bits_ pair probabilities.
  const std::size_t backoffs = prob_table_ + (std::size_t{4} << prob_bits_);
  // The trie is keyed by the last word first: the records under a word are
  // the words that may come before it.
  for (std::uint32_t second = 0; second < counts_[0]; ++second) {
    // A word with no listed pairs has two equal pointers and is passed over.
    for (std::uint64_t i = next_of(second); i < next_of(second + 1); ++i) {
      const std::uint64_t at = i * record_bits_;
      const auto first = static_cast<std::uint32_t>(read_bits(at, word_bits_));
      f({i, first, second, bin(prob_table_, read_bits(at + word_bits_ + backoff_bits_, prob_bits_)),
         bin(backoffs, read_bits(at + word_bits_, backoff_bits_))});
    }
  }
}

void LmFileBigrams::for_each_pair(const std::function<void(std::uint32_t, std::uint32_t, float)>& f) const {
  for_each_record([&](const PairRecord& r) {
    // The packed field can hold more than the word count: 1000 words need 10 bits, which reach
    // 1023. Such an index names no word.
    if (r.first < counts_[0]) f(r.first, r.second, r.probability);
  });
}

void LmFileBigrams::for_each_pair_backoff(const std::function<void(std::uint32_t, std::uint32_t, float)>& f) const {
  for_each_record([&](const PairRecord& r) {
    if (r.first < counts_[0] && r.backoff != 0) f(r.first, r.second, r.backoff);
  });
}

void LmFileBigrams::for_each_triple(
    const std::function<void(std::uint32_t, std::uint32_t, std::uint32_t, float, float)>& f) const {
  // Triple probabilities have their own bins behind both pair tables, and a triple record holds
  // just a word and a probability bin.
  const std::size_t triple_probs = prob_table_ + (std::size_t{4} << prob_bits_) + (std::size_t{4} << backoff_bits_);
  const unsigned triple_record = word_bits_ + prob_bits_;
  // The records under a pair (first, second) are the words before first.
  for_each_record([&](const PairRecord& r) {
    if (r.first >= counts_[0]) return;
    const std::uint64_t end = triples_of(r.index + 1);
    // The bound on j keeps a pointer past the triple count from reading beyond the records, and an
    // end not above the start gives no calls.
    for (std::uint64_t j = triples_of(r.index); j < end && j < counts_[2]; ++j) {
      const std::uint64_t t = j * triple_record;
      const auto zeroth = static_cast<std::uint32_t>(read_bits_at(triple_bits_, t, word_bits_));
      const float p = bin(triple_probs, read_bits_at(triple_bits_, t + word_bits_, prob_bits_));
      if (zeroth < counts_[0]) f(zeroth, r.first, r.second, p, r.probability);
    }
  });
}

}  // namespace pinyin_lm

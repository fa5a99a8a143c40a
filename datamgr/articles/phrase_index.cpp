/*
 * Parses the dictionary bytes into a hash set at construction and answers phrase queries by hash
 * lookup. A key is a section letter followed by the phrase bytes, so a query first has getpy read
 * the opening character, turns the result into at most two letters and probes once for each. Only
 * the constructor fills the set; the queries are const and leave it unchanged.
 */
#include "datamgr/articles/phrase_index.h"

#include <algorithm>

namespace datamgr {
namespace {

constexpr std::size_t kLetterSections = 26;
// Two signature bytes and 27 offsets, 110 bytes in all: a section ends where the next one starts,
// so the 26th needs one extra offset.
constexpr std::size_t kDictionaryHeader = 2 + (kLetterSections + 1) * 4;
constexpr std::size_t kSectionHeader = 2 + 5 * 4;
constexpr std::size_t kBuckets = 4;
constexpr std::uint32_t kOffsetMask = 0x8FFFFFFF;

// A read past the end yields 0, which the constructor rejects as a section start because it lies
// below kDictionaryHeader.
std::size_t u32_at(const std::string& data, std::size_t at) {
  if (at + 4 > data.size()) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(data.data() + at);
  return (static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
          static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24) &
         kOffsetMask;
}

// GBK trail bytes start at 0x40, so no byte of a character can pass for a separator.
bool between_phrases(char c) { return static_cast<unsigned char>(c) <= 0x3F; }

// The length bucket a phrase of `bytes` bytes is looked up in.
std::size_t bucket_of(std::size_t bytes) {
  // The subtraction would wrap below two characters, so the constructor tests for 4 bytes first.
  // Four bytes give bucket 0, ten give bucket 3, and longer phrases share bucket 3.
  const std::size_t characters = bytes / 2;
  return characters <= 5 ? characters - 2 : 3;
}

bool is_dictionary(const std::string& d) { return d.compare(0, 2, "PY") == 0; }

}  // namespace

PhraseIndex::PhraseIndex(const PinyinWork& work) : work_(work) {
  const std::string& d = work.dictionary;
  if (!is_dictionary(d)) return;
  for (std::size_t k = 0; k < kLetterSections; ++k) {
    const std::size_t section = u32_at(d, 2 + k * 4);
    const std::size_t section_end = u32_at(d, 2 + (k + 1) * 4);
    if (section < kDictionaryHeader || section + kSectionHeader > d.size() || section_end > d.size() ||
        section_end < section)
      continue;
    const char letter = static_cast<char>('a' + k);
    for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) {
      const std::size_t from = section + u32_at(d, section + 2 + bucket * 4);
      const std::size_t to = section + u32_at(d, section + 2 + (bucket + 1) * 4);
      if (from > to || to > section_end) continue;
      // An entry counts when the byte behind it lies inside the bucket,
      // and only in the bucket of its own length.
      std::size_t i = from;
      while (i < to) {
        while (i < to && between_phrases(d[i])) ++i;
        const std::size_t start = i;
        while (i < to && !between_phrases(d[i])) ++i;
        const std::size_t bytes = i - start;
        if (i >= to || bytes < 4 || bytes % 2 != 0 || bucket_of(bytes) != bucket) continue;
        std::string key(1, letter);
        key.append(d, start, bytes);
        entries_.insert(std::move(key));
        longest_bytes_ = std::max(longest_bytes_, bytes);
      }
    }
  }
}

void PhraseIndex::letters_of(std::string_view text, char& first, char& second) const {
  first = second = 0;
  if (text.size() < 2) return;
  Readings r;
  getpy(work_, text.data(), r);
  first = r.codes[0];
  if (first == 'o') first = r.first.empty() ? 0 : r.first[0];
  if (first < 'a' || first > 'z') {
    first = 0;
    return;
  }
  second = r.codes[2];
  if (second == 'o') second = r.second.empty() ? 0 : r.second[0];
  // An equal second letter is dropped, as it would only repeat the first probe.
  if (second < 'a' || second > 'z' || second == first) second = 0;
}

bool PhraseIndex::in_section(char letter, std::string_view phrase) const {
  if (letter == 0) return false;
  std::string key(1, letter);
  key.append(phrase);
  return entries_.count(key) != 0;
}

bool PhraseIndex::contains(std::string_view phrase) const {
  if (phrase.size() < 4) return false;
  char first = 0;
  char second = 0;
  letters_of(phrase, first, second);
  return in_section(first, phrase) || in_section(second, phrase);
}

int PhraseIndex::longest(std::string_view text) const {
  if (entries_.empty()) return 0;
  std::size_t n = 0;
  while ((n + 1) * 2 <= text.size() && static_cast<unsigned char>(text[n * 2]) > 0x80) ++n;
  // No start longer than the longest entry can match: six characters against a longest entry of 8
  // bytes are tried at 4, 3, then 2.
  n = std::min(n, longest_bytes_ / 2);
  if (n < 2) return 0;
  char first = 0;
  char second = 0;
  // The letters depend on the first character alone, so one call serves every length tried below.
  letters_of(text, first, second);
  if (first == 0) return 0;
  for (std::size_t k = n; k >= 2; --k) {
    const std::string_view start = text.substr(0, k * 2);
    if (in_section(first, start) || in_section(second, start)) return static_cast<int>(k);
  }
  return 0;
}

}  // namespace datamgr

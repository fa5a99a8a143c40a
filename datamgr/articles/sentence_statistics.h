// The statistics of one document: every sentence is split into the Pinyin
// dictionary's phrases (longest first), which are counted in the
// phrase-count list, and neighbouring short phrases are counted as pairs
// in the pair list. Both lists keep their entries in descending order of
// count; an entry that was counted up moves in front of every entry with a
// smaller count, entries of equal count keep their order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datamgr/articles/phrase_index.h"

namespace datamgr {

// A count is kept in a field of five characters: at most 99999.
inline constexpr std::size_t kCountField = 5;
inline constexpr int kCountMax = 99999;
// A list takes no new phrase that would make it longer than this (its
// entries written as the phrase and the five-character count field).
inline constexpr std::size_t kCountListMax = 131052;
// From these sizes on a list does not change any more.
inline constexpr std::size_t kPairListFrozen = 130873;
inline constexpr std::size_t kPhraseListFrozen = 261945;
// Phrases of at most this many characters make pairs.
inline constexpr std::size_t kPairPartChars = 3;

struct CountEntry {
  std::string phrase;  // GB
  int count = 0;
};

class CountList {
 public:
  explicit CountList(std::size_t frozen_at) : frozen_at_(frozen_at) {}

  // addwwwcz: counts the phrase (one of two or more characters): its count
  // grows by one (at most 99999) and it moves forward, or it is appended
  // with the count 1 while there is room.
  void add(std::string_view phrase);

  const std::vector<CountEntry>& entries() const { return entries_; }
  // The size of the list as phrases with their count fields.
  std::size_t bytes() const { return bytes_; }
  bool contains(std::string_view phrase) const { return position_.count(std::string(phrase)) != 0; }

 private:
  std::size_t frozen_at_;
  std::size_t bytes_ = 0;
  std::vector<CountEntry> entries_;
  std::unordered_map<std::string, std::size_t> position_;
};

// The two lists of one document.
struct DocumentLists {
  CountList pairs{kPairListFrozen};
  CountList phrases{kPhraseListFrozen};
};

// yjtj1: adds one sentence (GB characters only) to the document's lists.
void yjtj1(const PhraseIndex& dictionary, std::string_view sentence, DocumentLists& lists);

}  // namespace datamgr

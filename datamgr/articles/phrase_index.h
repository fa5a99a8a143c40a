// The longest Pinyin dictionary phrase at the start of a text, answered
// from a set built once per import run. It gives exactly what `socz` of the
// Pinyin lookups gives (the same sections, buckets and readings decide),
// without scanning a bucket for every length at every position of every
// sentence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

#include "datamgr/tasks/pinyin_lookup.h"

namespace datamgr {

class PhraseIndex {
 public:
  // Takes the dictionary's entries; `work` must outlive the index.
  explicit PhraseIndex(const PinyinWork& work);

  // socz: the number of characters (2 or more) of the longest start of the
  // GB text that is a dictionary phrase, or 0.
  int longest(std::string_view text) const;
  // Whether the whole GB phrase of two or more characters is in the
  // dictionary (sopydyhzcz).
  bool contains(std::string_view phrase) const;

 private:
  // The section letters the first character of a phrase is looked up in
  // (first and second reading, 0 when none).
  void letters_of(std::string_view text, char& first, char& second) const;
  bool in_section(char letter, std::string_view phrase) const;

  const PinyinWork& work_;
  // Section letter followed by the phrase.
  std::unordered_set<std::string> entries_;
  std::size_t longest_bytes_ = 0;
};

}  // namespace datamgr

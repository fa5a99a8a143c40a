/*
 * Splits a sentence into dictionary phrases, longest match first, and counts the phrases and the
 * pairs of neighbours. Each list stays sorted by falling count, with a map from phrase to index
 * that must change together with it.
 */
#include "datamgr/articles/sentence_statistics.h"

#include <algorithm>

namespace datamgr {

void CountList::add(std::string_view phrase) {
  if (bytes_ >= frozen_at_ || phrase.size() <= 2) return;
  const std::string key(phrase);
  const auto found = position_.find(key);
  if (found == position_.end()) {
    // A full list refuses new phrases but still counts known ones, until frozen_at_ stops both.
    if (bytes_ + key.size() + kCountField > kCountListMax) return;
    position_.emplace(key, entries_.size());
    entries_.push_back({key, 1});
    bytes_ += key.size() + kCountField;
    return;
  }
  std::size_t at = found->second;
  CountEntry& entry = entries_[at];
  entry.count = std::min(entry.count + 1, kCountMax);
  // Forward past every entry with a smaller count: the entries passed move
  // back by one and keep their order.
  std::size_t to = at;
  while (to > 0 && entries_[to - 1].count < entries_[at].count) --to;
  if (to == at) return;
  // With counts 5, 3, 3, 3, another hit on the last entry makes it 4 and moves it to index 1;
  // indexes 1 to 3 are then mapped anew.
  std::rotate(entries_.begin() + static_cast<std::ptrdiff_t>(to), entries_.begin() + static_cast<std::ptrdiff_t>(at),
              entries_.begin() + static_cast<std::ptrdiff_t>(at) + 1);
  for (std::size_t i = to; i <= at; ++i) position_[entries_[i].phrase] = i;
}

void yjtj1(const PhraseIndex& dictionary, std::string_view sentence, DocumentLists& lists) {
  std::string_view previous;
  std::size_t p = 0;
  while (p + 1 < sentence.size()) {
    const std::size_t k = static_cast<std::size_t>(dictionary.longest(sentence.substr(p)));
    const std::string_view current = sentence.substr(p, 2 * k);
    lists.phrases.add(current);
    if (!previous.empty() && !current.empty() && previous.size() <= 2 * kPairPartChars &&
        current.size() <= 2 * kPairPartChars) {
      std::string pair(previous);
      pair += current;
      lists.pairs.add(pair);
    }
    // An unmatched character leaves this empty, so phrases on either side of it form no pair.
    previous = current;
    p += k > 0 ? 2 * k : 2;
  }
}

}  // namespace datamgr

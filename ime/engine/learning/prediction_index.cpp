/*
 * Groups the offsets of each double-byte character behind the sentence memory by character code,
 * so that a prediction can visit just its key's characters instead of walking the texts; refresh
 * must run before the lists are read.
 */
#include "ime/engine/learning/prediction_index.h"

#include <algorithm>

#include "common/block_writes.h"
#include "common/snapshots.h"  // kSentenceMemorySize: the memory before the hot words
#include "ime/engine/learning/gb_chars.h"

void ArticlePositions::refresh(const char* region, std::size_t length) {
  const std::uint64_t version = article_texts_version();
  // The version catches texts rewritten in place, where address and length stay the same.
  if (region == region_ && length == length_ && version == version_) return;
  region_ = region;
  length_ = length;
  version_ = version;
  build();
}

void ArticlePositions::build() {
  std::fill(starts_.begin(), starts_.end(), 0);
  positions_.clear();
  if (!region_ || length_ <= kSentenceMemorySize) return;
  // Two passes of the same walk: count each character, then place it.
  auto walk = [this](auto&& visit) {
    std::size_t p = kSentenceMemorySize;
    while (p < length_) {
      const std::size_t step = learning::char_len(region_, p, length_);
      if (step == 2) visit(learning::pair_at(region_, p), p);
      p += step;
    }
  };
  std::fill(cursor_.begin(), cursor_.end(), 0);
  walk([this](std::uint16_t code, std::size_t) { ++cursor_[code]; });
  std::uint32_t total = 0;
  // Counts of 2, 0 and 3 give starts 0, 2 and 2; equal neighbours mean an empty list.
  for (std::size_t code = 0; code < cursor_.size(); ++code) {
    starts_[code] = total;
    total += cursor_[code];
    cursor_[code] = starts_[code];
  }
  starts_[0x10000] = total;
  positions_.resize(total);
  if (total == 0) return;
  // Walking upwards leaves each list ascending, which the merge in indexed_part relies on.
  walk([this](std::uint16_t code, std::size_t p) { positions_[cursor_[code]++] = static_cast<std::uint32_t>(p); });
}

ArticlePositions& article_positions() {
  static ArticlePositions index;
  return index;
}

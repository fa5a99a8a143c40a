#include "ime/engine/learning/prediction_index.h"

#include <algorithm>

#include "common/block_writes.h"
#include "common/snapshots.h"  // kSentenceMemorySize: the memory before the hot words
#include "ime/engine/learning/gb_chars.h"

void ArticlePositions::refresh(const char* region, std::size_t length) {
  const std::uint64_t version = block_write_version();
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
  std::vector<std::uint32_t> counts(0x10000, 0);
  walk([&counts](std::uint16_t code, std::size_t) { ++counts[code]; });
  std::uint32_t total = 0;
  for (std::size_t code = 0; code < counts.size(); ++code) {
    starts_[code] = total;
    total += counts[code];
  }
  starts_[0x10000] = total;
  positions_.resize(total);
  std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
  walk([this, &next](std::uint16_t code, std::size_t p) { positions_[next[code]++] = static_cast<std::uint32_t>(p); });
}

ArticlePositions& article_positions() {
  static ArticlePositions index;
  return index;
}

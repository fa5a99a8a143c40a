// Where each GB character stands in the hot words and article texts of the
// sentence region (from byte 65536 on), so the prediction visits only the
// places that hold one of its key's characters instead of walking a few
// hundred kilobytes after every commit. The places are the character
// boundaries of the prediction's own walk from byte 65536, in order.
//
// The index is rebuilt when the region's place or length or the texts'
// version (article_texts_version, common/block_writes.h) changed: the
// loaders of the hot words and article texts count their writes there, and
// so do whole loads of the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ArticlePositions {
 public:
  // Makes the index match the region (block + sentmem_off, `length` bytes).
  void refresh(const char* region, std::size_t length);
  // The places of the character, ascending; empty when it does not occur.
  const std::uint32_t* begin(std::uint16_t code) const { return positions_.data() + starts_[code]; }
  const std::uint32_t* end(std::uint16_t code) const { return positions_.data() + starts_[code + 1]; }

 private:
  void build();

  const char* region_ = nullptr;
  std::size_t length_ = 0;
  std::uint64_t version_ = UINT64_MAX;
  std::vector<std::uint32_t> starts_ = std::vector<std::uint32_t>(0x10001, 0);
  std::vector<std::uint32_t> cursor_ = std::vector<std::uint32_t>(0x10000, 0);  // kept for the next build
  std::vector<std::uint32_t> positions_;
};

// The process's one index (the prediction runs on the key-service thread).
ArticlePositions& article_positions();

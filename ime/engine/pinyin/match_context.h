// Everything besides the two bytes of a typed code and the character that
// decides whether the character reads as the code (dzcom1): the settings
// (fuzzy pairs, double-Pinyin layout, zero-initial keys), the mode bytes,
// the retroflex and v keys, and the block's Pinyin tables (readings,
// syllable texts, key tables and layouts). Answers kept from an earlier key
// are good as long as this is unchanged.
//
// The tables are known by a digest of the Pinyin region, worked out again
// only after a write of the block: a choice writes the learned tables and
// the dictionary, never the region, and the answers outlive it.
#pragma once

#include <cstdint>

#include "common/settings.h"
#include "ime/engine/pinyin/pinyin_state.h"

struct MatchContext {
  char* block = nullptr;
  const char* table = nullptr;
  // The region's digest when `table` is the block's reading table; else
  // the block's write version (any write counts).
  std::uint64_t tables = 0;
  bool by_digest = false;
  std::uint8_t mode[sizeof pyszsj] = {};
  char retroflex[5] = {};
  char v_key = 0;
  SZSJ settings{};

  // The context now, for the block and its reading table.
  static MatchContext now(char* block, const char* table);
  bool operator==(const MatchContext& o) const;
};

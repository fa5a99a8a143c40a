// Everything besides the two bytes of a typed code and the character that
// decides whether the character reads as the code (dzcom1): the settings
// (fuzzy pairs, double-Pinyin layout, zero-initial keys), the mode bytes,
// the retroflex and v keys, the block's tables and its write version.
// Answers kept from an earlier key are good as long as this is unchanged.
#pragma once

#include <cstdint>

#include "common/settings.h"
#include "ime/engine/pinyin/pinyin_state.h"

struct MatchContext {
  char* block = nullptr;
  const char* table = nullptr;
  std::uint64_t version = 0;
  std::uint8_t mode[sizeof pyszsj] = {};
  char retroflex[5] = {};
  char v_key = 0;
  SZSJ settings{};

  // The context now, for the block and its reading table.
  static MatchContext now(char* block, const char* table);
  bool operator==(const MatchContext& o) const;
};

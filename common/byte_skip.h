// Skipping plain bytes in long texts: the searches over the sentence memory
// and the article area look only where a GB character may begin (a byte of
// 0x80 or more), and those areas are mostly blanks, ASCII or unused zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The first offset in [from, end) whose byte has its high bit set; end when
// there is none. Whole words of bytes are tested at a time.
inline std::size_t next_high_byte(const unsigned char* text, std::size_t from, std::size_t end) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  std::size_t i = from;
  while (i + 32 <= end) {
    std::uint64_t words[4];
    std::memcpy(words, text + i, sizeof words);
    if ((words[0] | words[1] | words[2] | words[3]) & kHighBits) break;
    i += 32;
  }
  while (i + 8 <= end) {
    std::uint64_t word;
    std::memcpy(&word, text + i, sizeof word);
    if (word & kHighBits) break;
    i += 8;
  }
  while (i < end && text[i] < 0x80) ++i;
  return i;
}

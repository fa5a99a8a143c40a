// The sentence marks that end a remembered phrase or sentence.
#pragma once

#include <cstdint>

#include "common/gbindex.h"

// The GB2312 codes of the marks: the scans of the remembered sentences ask
// about every character they pass, so the sets are constants, and almost
// every character is settled by its lead byte (0xA1 or 0xA3 for all marks).
inline constexpr std::uint16_t kSentenceMarkCodes[] = {
    gb_code(0xA1, 0xA3), gb_code(0xA3, 0xAC), gb_code(0xA3, 0xBB), gb_code(0xA3, 0xBF),  // 。 ， ； ？
    gb_code(0xA3, 0xA1), gb_code(0xA1, 0xA1), gb_code(0xA1, 0xA2),                       // ！, ideographic space, 、
};
inline constexpr std::uint16_t kQuoteMarkCodes[] = {
    gb_code(0xA1, 0xB0), gb_code(0xA1, 0xB1), gb_code(0xA1, 0xB6), gb_code(0xA1, 0xB7),  // “ ” 《 》
    gb_code(0xA1, 0xA2),                                                                 // 、
};

// 1 when the GB character (as it lies in memory, lead byte low) is in the
// set: 0 = 。 ， ； ？ ！, the ideographic space and 、; 1 = “ ” 《 》 、.
inline int isbdfh(std::uint16_t character, int set) {
  const unsigned char lead = gb_lead(character);
  if (lead != 0xA1 && lead != 0xA3) return 0;
  if (set == 0) {
    for (const std::uint16_t c : kSentenceMarkCodes)
      if (c == character) return 1;
    return 0;
  }
  for (const std::uint16_t c : kQuoteMarkCodes)
    if (c == character) return 1;
  return 0;
}

// The sentence marks that end a remembered phrase or sentence.
#pragma once

#include <cstdint>

// The GB codes of the two sets of marks, and the low bytes of all of them:
// the scans of the remembered sentences ask about every character they
// pass, and almost all of them are settled by their low byte.
struct PunctuationMarks {
  static constexpr int kMax = 8;
  std::uint16_t codes[2][kMax] = {};
  int count[2] = {0, 0};
  std::uint64_t low_bytes[4] = {0, 0, 0, 0};
};
const PunctuationMarks& punctuation_marks();

// 1 when the GB character (as it lies in memory, lead byte low) is in the
// set: 0 = 。 ， ； ？ ！, the ideographic space and 、; 1 = “ ” 《 》 、.
inline int isbdfh(std::uint16_t character, int set) {
  const PunctuationMarks& marks = punctuation_marks();
  const unsigned low = character & 0xFFu;
  if (((marks.low_bytes[low >> 6] >> (low & 63)) & 1u) == 0) return 0;
  const int s = set == 0 ? 0 : 1;
  for (int i = 0; i < marks.count[s]; ++i)
    if (marks.codes[s][i] == character) return 1;
  return 0;
}

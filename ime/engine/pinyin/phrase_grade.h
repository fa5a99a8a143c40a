// The 16-bit grade of a phrase found for the typed syllables (inbuf1,
// inkey1): complete phrases earn 1000 for each typed code letter and rank
// above partial ones, which stay at 1000 or below.
#pragma once

#include <cstdint>

// Highest grade before the completeness bonus.
inline constexpr std::uint16_t kGradeCap = 15934;

// n: typed keys the matched syllables took; chars: the phrase's
// characters; matched: syllables it matched; w: its stored weight; recent:
// non-zero for the recent-phrase list (+500). Computed modulo 65536; never 0.
std::uint16_t getczdj(int n, int chars, int matched, std::uint16_t w, int recent);
// The bonus of a phrase of `chars` characters over n typed keys, when n is
// the whole key count and 3..6.
std::uint16_t cz23px(int n, int chars);

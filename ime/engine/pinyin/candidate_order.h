// The order of the Pinyin candidates after the search passes: longer
// dictionary phrases move up behind the recent phrases, and of the first
// phrase candidates the one met earliest in the sentence memory comes
// first, the others by how often they occur there. What the user chose
// for exactly these keys before goes ahead of all of them, though never
// ahead of what the passes put first by rule.
#pragma once

#include <cstddef>
#include <string_view>

#include "ime/engine/pinyin/parse_alternatives.h"

// Bytes of the sentence memory the reordering searches.
inline constexpr std::size_t kOrderMemorySpan = 32768;
// Phrase candidates the sentence-memory order looks at.
inline constexpr int kOrderedPhrases = 5;

void zc5ycpx(char* data);
// The phrase the user chose for exactly the keys held (past the first
// candidate offered then) moves to the front when it is listed: behind the
// user's own codes and the recent phrases, and a chosen opening mark
// behind its closing mark when that is due (the paired-mark order).
void chosen_phrase_first();

// The length order alone (keys and counts as the passes left them).
void czoutpx(const PYINBUF* pyinbuf);
// The smallest syllable count among the alternatives, 1..4.
int getzdkeycd(const PYINBUF* pyinbuf);
// Non-overlapping occurrences of text in memory[0, length) and the offset
// of the first (length when there is none).
struct MemoryHits {
  int count = 0;
  std::size_t first = 0;
};
MemoryHits getczyhyjks(std::string_view text, const char* memory, std::size_t length);

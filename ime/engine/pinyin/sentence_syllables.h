// How the typed keys of a composed sentence can be read as syllables: at
// each key position, every syllable that starts there and what reading the
// keys so costs on top of the words' own costs.
#pragma once

#include <cstddef>
#include <vector>

#include "ime/engine/pinyin/sentence_lattice.h"

struct SentenceSyllable {
  std::size_t to;     // key position after it (past a separator that follows)
  char code[2];       // initial code ('o' for none), final id or '?'
  int cost;           // extra cost of reading the keys so
  bool whole = true;  // typed to its end (not an initial or a start alone)
};

// The syllables that start at each key position of in.keys (full Pinyin: a
// run of up to six letters that spells a syllable, a letter alone as an
// initial, the last letters as the start of a syllable still being typed;
// double Pinyin: two keys the layout reads as a syllable, a key alone as an
// initial). `out` is reused from call to call.
void syllables_of(const LatticeInput& in, std::vector<std::vector<SentenceSyllable>>& out);

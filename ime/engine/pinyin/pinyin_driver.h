// The top of the Pinyin engine. The key dispatcher hands every key of
// Pinyin mode to lmpy1, which decides what the key means (a code key, a
// separator, the '/' filter, the prediction keys ',' and '.', digits),
// stores it, and fills the candidate buffer: digit input, the filter, or
// the parse of the keys, the search passes and their order, then the
// prediction of the rest of the sentence from the first candidate.
#pragma once

#include <cstdint>

#include "common/datablock_layout.h"

// Keys held at most before a key is no longer stored (the 42nd is dropped).
inline constexpr int kMaxHeldKeys = 40;
// Longest syllable-code string after which keys are no longer stored.
inline constexpr int kMaxCodeString = 56;

// The candidates for the keys after this key (the count, also in hzcs via
// the dispatcher); text to commit may be left in lumo.out_text. Called
// again without a new key (back1 = 1) to search after a deletion.
int lmpy1(char* data, LMMEM* lmmem, std::uint16_t key);

// lmpy1 in two steps. The first takes the key: everything but the parse
// and search of the keys (or of the first key alone), which decide nothing
// of the key's reply. When it leaves a search (`left`),
// lmpy1_search finishes the key and gives the count; nothing else may run
// on the engine between the two but the end of the same key.
enum class PinyinSearch { kNone, kFirstKey, kParsedKeys };
struct PinyinKeyStep {
  int result = 0;
  PinyinSearch left = PinyinSearch::kNone;
  // The extended phrase file the left search reads first (0: none).
  char extended_letter = 0;
};
PinyinKeyStep lmpy1_key(char* data, LMMEM* lmmem, std::uint16_t key);
int lmpy1_search(char* data, LMMEM* lmmem, const PinyinKeyStep& step);
// The keys held searched afresh (parsed anew), as after a key; their
// candidates' count. For keys that a commit left composing.
int search_keys_held(char* data, LMMEM* lmmem);
// The single characters of one Pinyin syllable typed in Wubi mode (with
// the mixed setting) or in the free-form mode; their number.
int lmpy2(char* data, LMMEM* lmmem, std::uint16_t key);

// A sentence for full-Pinyin keys that no phrase covers whole, built along
// the greedy syllable parse: from each syllable on, the best phrase the
// dictionary holds for the syllables there, or else the first character of
// that syllable. The free-form composition reads every key as the initial
// of one character, which suits initials typed alone ("zggcd") but turns
// "woaizhongguo" into one character per letter.
#pragma once

#include <string>

#include "ime/engine/pinyin/parse_alternatives.h"

// The GB sentence for the greedy alternative, or empty when the keys are
// to be composed key by key: double Pinyin, initials only (no syllable of
// the greedy parse has a typed final), or a syllable without any character.
// The candidate buffer and the search globals are left as they were.
std::string compose_from_syllables(char* data, const PYINBUF& greedy);

// The '/' filter of the Pinyin candidates. '/' saves the dictionary
// candidates; the keys typed after it narrow them: 'i', 'u' or 'v' keep
// the phrases of one, two or three characters, other keys are read as a
// syllable (the saved characters that read so) and as strokes (h s p d z:
// the saved characters and phrases whose strokes begin so).
#pragma once

#include <cstdint>

#include "common/datablock_layout.h"
#include "ime/engine/pinyin/parse_alternatives.h"

// Most keys a filter takes after its '/'.
inline constexpr int kMaxFilterKeys = 15;

// Saves the first pydzczout candidates into the search-result text and
// cuts hzcbuf after them; their number goes to hzcs and hzcc2.
void pyhzczqpp(char* data);
// The length filter: of the first pyczzs0 candidates, those of 1 ('i'),
// 2 ('u') or 3 ('v') characters stay. Their number.
int outczso();
// The syllable and stroke filter of the keys after the '/'. The number of
// candidates.
int hzdzczbhso(char* data, LMMEM* lmmem, PYINBUF* pyinbuf, char* pyinback);

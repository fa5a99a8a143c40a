// Choosing a Pinyin candidate that spells only the first syllables: the
// text is committed at once and the composition goes on with the keys it
// did not cover, searched afresh.
#pragma once

#include <cstdint>

#include "ime/engine/pinyin/parse_alternatives.h"

// Bytes of one free-form position record; the partial commit shifts them
// with the keys.
inline constexpr std::size_t kPositionRecordSize = 1156;

// Drops the keys the chosen text covered and searches the rest. 0 when the
// text covers every key (keys bytes 276 and 277 then keep the first two
// keys); otherwise the number of candidates for the keys that remain.
int getouthzbmkey(const char* text, char* data, PYINBUF* pyinbuf, char* pyinback, std::uint16_t key);
// Whether choosing text would commit every key held (no partial commit).
bool reads_every_key(const char* text, char* data);
// Keys a chosen text covers in full Pinyin: after the letters it spans
// along the best alternative, and any separator behind them.
int getpyxzoutpy(const char* text, char* data, std::uint16_t key);
// Typed letters that text spans along one alternative (0 when it does not
// read as that alternative's first syllables).
int gethzpybm(const char* text, int code_len, const char* codes, char* data);
// After a partial commit with few phrase candidates: the leading
// characters of the first key's letter and the recent phrases with the
// initials of the first keys. The new count.
int lmpypyxg(char* data, int count);

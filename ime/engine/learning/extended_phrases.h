// The per-letter extended phrase files (the professional phrase library):
// on the first key of a composition the file of that key's letter is read
// into the extended phrase area of the data block.
#pragma once

#include <cstddef>

#include "common/datablock_layout.h"

// Where the file goes in the extended phrase area, and how much of it.
inline constexpr std::size_t kExtendedPhrasesAt = 8192;
inline constexpr std::size_t kExtendedPhrasesMax = 1638200;

// Loads the letter's file: mode 0 the Pinyin one ("lumoq<letter>cz.zvd"),
// mode 1 the free-form one ("fywbc<letter>cz.zvd"); data dir first, then the
// install dir. A missing file leaves two NUL bytes, which no header check
// accepts.
void readpykzsj(char* block, LMMEM* layout, char letter, int mode);

// In Pinyin mode with exactly one key held, loads the extended phrase file
// of that key's letter (the initials ch, sh, zh typed as i, u, v load the
// files of c, s, z).
void lmpysj(char* block);
// The letter whose file lmpysj would load now, or 0 when it loads none.
char extended_phrase_letter();

// User phrases of the Pinyin phrase dictionary. A phrase the user adds is
// filed in the letter block of its first character's initial (a syllable
// without initial under the first letter of its spelling), at the end of
// the section for its length, with the lowest weight. Everything behind it
// moves up and every offset of the dictionary that points behind it grows
// with it, so the search keeps finding every phrase, and the dictionary is
// saved with the user's data.
#pragma once

#include <cstddef>

#include "common/datablock_layout.h"

// Weight of a newly added phrase (the bytes 0x01 0x00): behind every phrase
// of its section that has been chosen or shipped with a weight.
inline constexpr unsigned char kNewPhraseWeight[2] = {0x01, 0x00};

// Adds the user phrase held in huhz (GB) to the Pinyin dictionary. 1 when it
// was added or is there under the letter of its first character's first
// reading, 2 when it is there under the letter of its second reading, 0 when
// it was not added: no Pinyin dictionary, a phrase of one character or one
// that is not wholly GB double-byte characters, no reading for its first
// character, a damaged dictionary, or no room left in the dictionary area.
int addpyzcbuf(LMMEM* layout, char* block);

// Whether the dictionary holds the phrase: 1 under the letter of the first
// reading of its first character, 2 under the letter of the second reading,
// 0 not found (or no Pinyin dictionary, or a phrase shorter than 2 bytes).
int sopydyhzcz(const char* phrase, char* block, LMMEM* layout);

// Inserts the phrase at the end of its length section in the block of
// `letter` ('a'..'z') of the dictionary at `dictionary` (which lies in
// block at lmmem0.dict_off). 1 when inserted; 0 when it is there already,
// or the phrase, the letter, the dictionary or the room behind it does not
// allow it.
int addsopycz(char letter, const char* phrase, char* dictionary, char* block);

// 0 when the phrase (GB) is in `data` (`length` bytes), else its byte
// length; also 0 for phrases of 3 bytes or less. Data that begins with an
// upper-case letter is a letter block: only the section for the phrase's
// length is searched. Other data is searched whole. Entries are the runs
// of bytes above 0x3F; only an entry equal to the whole phrase counts.
int sopycz(const char* phrase, const char* data, std::size_t length);

// Letter blocks: per first letter, the characters that begin with it in the
// order the user has used them (26 blocks of 200 bytes in the memo region,
// the image of "lmpyjm2.txt", or of "lmwbjm2.txt" in the free-form mode).
// Every single character committed in Pinyin or free-form mode is learned.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/datablock_layout.h"
#include "common/pinyin_tables.h"  // kLetterBlockSize

// Block of letter L at memo + kLetterBlockBase + 200 x L ('a' = 97 gives
// memo + 84080).
inline constexpr std::size_t kLetterBlockBase = 64680;
inline constexpr int kLetterRecords = 48;      // records 1..48 after record 0
inline constexpr std::size_t kSpareAt = 198;   // the character pushed out of record 48
inline constexpr std::uint16_t kPinnedCount = 10001;
inline constexpr std::uint16_t kLearnedCount = 64;
inline constexpr std::uint16_t kLowestCount = 48;
inline constexpr std::uint16_t kAgeing = 16;

// Learns a committed single character (GB number) into its letter's block.
void addpyjm1(char* block, LMMEM* layout, std::uint16_t character);

// Learns the character into the block of `letter` ('a'..'z'): steps shared
// by both modes once the letter is known.
void learn_letter_block(char* letter_block, std::uint16_t character);

// The characters listed for a single typed letter. Mode 0 appends every
// character of the letter's block (record 0, records 1..48, the spare) to
// hzcbuf as "0" + character + blank; outside the free-form mode and for
// letters other than 'o' the GB2312 characters whose reading has that
// letter as initial follow (the typed code becomes letter + '?'), those of
// the block not repeated. Returns the number of characters listed; 0 with
// no key held, a letter outside 'a'..'z' or a block without its letter
// pair. Modes 1 and 2 fill the free-form Wubi position records, which are
// not kept here: they list nothing and return 0.
int pyjm2(char* block, LMMEM* layout, char letter, int mode);

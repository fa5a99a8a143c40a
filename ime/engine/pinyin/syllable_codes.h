// Syllable codes: two bytes, the initial code (the initial's letter; zh, ch,
// sh as the keys of smb, 'i', 'u', 'v' in full Pinyin; 'o' for a syllable
// without initial) and the final id ('?' = final not typed). This module
// gives the codes of a GB character (its record) and of a phrase, the
// Pinyin text of a code, and the double-Pinyin scheme lookups.
//
// Characters are passed as the 16-bit value of a GB code as it lies in
// memory (low byte = lead byte). `table` is the reading table (Pinyin
// region + 768), `region` the Pinyin region.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/datablock_layout.h"

// The character record: [0..1] first reading, [2..3] second reading, [4..5]
// an unused third pair (zero), [9] the first letter of the first reading's
// text when its initial is 'o'. A punctuation mark is "&" + a letter.
inline constexpr std::size_t kCharRecordSize = 10;
extern char pybm1[kCharRecordSize];
// Pinyin texts of the first and the second code looked up last.
extern char hzpy[16];
extern char hzpy1[18];

// A reading that never matches and has no text.
inline constexpr char kNoReading[] = "v9";

// Fills pybm1 with the record of character gb.
void pycode1(std::uint16_t gb, const char* table);
// The punctuation marks with codes of their own; called by pycode1 only.
void pycode2(std::uint16_t gb);

// Texts of the codes code4[0..1] and code4[2..3] into hzpy and hzpy1; with
// first_only > 0 the scan stops at the first line of the first code.
// Returns the length of hzpy; 1 at once for the code "??".
int getqpy1(const char* region, const char* code4, int first_only);
// The same, retried once with the fuzzy spellings when nothing was found.
int getqpy(const char* region, const char* code4, int first_only);
// Pinyin text of one GB character into hzpy; with mode 1 a punctuation mark
// or a character without a usable reading returns non-zero at once with
// hzpy empty. Returns the length of hzpy.
int getpy(char* block, std::uint16_t gb, const LMMEM* layout, int mode);

// Code strings of a GB phrase: out[0..99] first readings, out[100..199]
// second readings ("99" for a character with one reading). A character
// without a reading ends both strings. out holds 200 bytes.
inline constexpr std::size_t kPhraseCodesSize = 200;
void getczpymb(const char* phrase, char* out, char* block);

// The final id that the scheme gives the keys key1, key2 (2896 bytes of
// the scheme are scanned); 'u' at once for v after j, q, x or y; 0 when the
// keys form no syllable.
char getspym_sp(char key1, char key2, const char* scheme);
// For a zero-initial key of the current double-Pinyin layout: mode 1 gives
// its vowel ('a' or 'e'), any other mode the final id of that syllable;
// 0 when key is no zero-initial key.
char getspysm(char* block, char key, int mode);

// Number of typed keys that the first n code bytes of codes cover.
int getsypycd(const char* codes, int n);

// Low byte: the code's initial; high byte: its partner initial for the
// bucket search (0 when it has none).
std::uint16_t getczpysm(const char* code);

// The phrase search of one parse alternative: the PY phrase dictionary (a
// letter block per initial code, each split by phrase length), the recent
// phrases and, through sentence_search.h, the sentence memory and the
// extended phrase file. Every phrase whose characters read as the typed
// syllables gets a grade (phrase_grade.h) and is inserted into the ranked
// candidate buffer (candidate_insert.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ime/engine/pinyin/parse_alternatives.h"

// Dictionary header: "PY", then from byte 2 the u32 offsets of the letter
// blocks 'a'..'z' and the end. A letter block: its letter (upper case),
// a spare byte, then the u32 offsets (from the block) of its 2-, 3-, 4- and
// 5+-character sections and its end.
inline constexpr std::size_t kDictHeaderSize = 2 + 27 * 4;
inline constexpr std::size_t kLetterBlockHeader = 2 + 5 * 4;

// The offset at table + 4k (bits 28-30 cleared); 0 when it exceeds
// pydict_len.
std::uint32_t getpyczlong(const char* table, int k);
void setpyczlong(char* table, int k, std::uint32_t value);

// Number of leading characters of phrase (available bytes) that read as the
// first typed syllables of codes (n code bytes at most). Type 3: that
// number; type 1: only when all n code bytes were used, else 0; type 0:
// only when the phrase has no further character, else 0.
// A memo of codes' first syllable may be passed to answer the first
// character.
class FirstCodeMemo;
int pycom_sp(const char* phrase, std::size_t available, int n, const char* codes, const char* table, int type,
             char* block, FirstCodeMemo* first = nullptr);

// Scans one phrase text (a dictionary section, or the recent-phrase list)
// for the typed codes in inbuf1/inkey1. kind 0 dictionary, 1 recent-phrase
// list (+500 to the grade), 2 collect the phrases in gbks1 only. Returns the
// candidates added.
int pyczjs3_sp(const char* text, const char* table, int length, char* block, int kind);
// The dictionary search of inbuf1: the recent phrases (up to three
// syllables), then the letter blocks of the first initial, its fuzzy
// partner and its other filings. The third argument is not read.
int pyczjs1_sp(char* dictionary, const char* table, int unused, char* block);
// Search of one alternative: characters for one syllable, else the
// dictionary, the sentence memory and the extended phrase file. mode 2 from
// the dictionary pass. Returns the candidates added.
int lmpyqpy2(PYINBUF& alternative, int mode, char* block);

// Longest phrase found in the current search. It has a place of its own
// rather than the last entry of the duplicate-code ordering's score list,
// which that ordering sizes to its candidates.
extern std::int32_t longest_pinyin_phrase;

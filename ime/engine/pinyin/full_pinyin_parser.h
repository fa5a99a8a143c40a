// Full Pinyin, parsed afresh at every key: a greedy cut into the longest
// syllables, an initials-only reading, and for short strings every two- and
// three-way cut and "initials plus a last syllable".
//
// `table` is the syllable text table (Pinyin region + 98048).
#pragma once

#include <cstdint>

#include "ime/engine/pinyin/parse_alternatives.h"

// The whole full-Pinyin parse of keys[0..n) into records (type is 0),
// keeping at most `limit` alternatives.
void qpykey(PYINBUF* records, const char* keys, int n, const char* table, int type,
            int limit = kMaxAlternatives);
// The greedy parse and the initials-only alternative; 0 when the parse
// stopped on a text that is no syllable, else 1.
int qpykey0(PYINBUF* records, const char* keys, int n, const char* table, int type);

// The syllable code of keys[0..m) (low byte initial code, high byte final
// id) when those keys are one syllable, else 0.
std::uint16_t qpymbzh(const char* table, const char* keys, int m);
// The same for a text already expanded (fuzzy spellings tried).
std::uint16_t qpymbzh2(const char* table, const char* text, int m);
// Exact lookup of a text of m letters.
std::uint16_t qpymbzh1(const char* table, const char* text, int m);

// With all finals of codes[0..n) untyped ('?'), sets the key map to the
// identity (full Pinyin only).
void setqpyt(const char* codes, int n);
// Adds a cut made over `keys` typed keys unless an alternative has the same
// codes already (that one is marked for searching again).
void addpyjs(PYINBUF* records, const char* codes, int n, int keys, int limit);
// The extra cuts.
void pyfycz2(PYINBUF* records, const char* keys, int n, const char* table, int limit);
void pyfycz3(PYINBUF* records, const char* keys, int n, const char* table, int limit);
void pyfycz4(PYINBUF* records, const char* keys, int n, const char* table, int limit);

// The typed syllables looked up in running text: the sentence memory (with
// the hot words and article texts behind it in the sentence region) and the
// extended phrase file of the first syllable's letter (loaded at kzck_off +
// 8192). A stretch of text whose characters read as all typed syllables is
// a candidate whose grade rises with the syllables; every such stretch is
// also collected in the search-result text for the prediction.
#pragma once

// n: code bytes typed (inkey1), codes: inbuf1. Searches the sentence region
// (`length` bytes of it) and, with kind 0, the section of the extended file
// for the second syllable's letter. Returns the candidates added.
int spyjkpyczjs2(int n, const char* codes, const char* text, const char* table, int length, char* block,
                 int kind);
// One scan: kind 0 the sentence region, kind 2 a section of the extended
// file (`length` bytes).
int spyjkpyczjs1(int n, const char* codes, const char* text, const char* table, int length, char* block,
                 int kind);
// 1 when the header of an extended phrase file is intact and of `letter`.
int iszykzpyt(const char* header, char letter);

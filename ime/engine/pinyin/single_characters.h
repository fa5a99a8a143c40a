// The single characters of one syllable, for a one-syllable alternative:
// the recently chosen characters of the syllable (double Pinyin learns
// them), the frequent characters, then every GB2312 and GBK character that
// reads so. The syllable code is the first two bytes of inbuf1.
#pragma once

#include <cstddef>
#include <string>

#include "common/datablock_layout.h"

// Bytes of candidate text after which the character lists stop.
inline constexpr std::size_t kCharacterListMark = 4950;
// GBK characters listed for a syllable whose final was not typed.
inline constexpr std::size_t kInitialOnlyGbkChars = 300;

// Appends the characters as "0" + character + blank items; mode <= 0 uses
// the general lists, mode > 0 the given list of mode bytes. Unless a '/'
// filter is typed (xghbh), the syllable's recent characters and the
// frequent characters come first. Returns the characters appended.
int pydzk(char* block, const LMMEM* layout, int mode, const char* list);
// The character that pydzk (general lists, no '/' filter) lists first
// into an empty candidate list for the code in inbuf1, found without
// listing the others: two GB bytes, or empty when it lists none.
std::string first_listed_character(char* block, const LMMEM* layout);
// One list: mode <= 0 the GB2312 order list and then the GBK list, mode > 0
// the `mode` bytes of list. Characters already listed are skipped.
int pydzk0(char* block, const LMMEM* layout, int mode, const char* list);
// Walks `length` bytes of characters: each matching character not listed
// yet is written to out as blank + "0" + character (out holds out_size
// bytes and stays terminated), and with limit > 0 up to `limit` characters
// that merely share the typed initial too; with limit 0 only the first
// match is written. Returns the characters written.
int pydzk_sp(const char* characters, int length, char* out, std::size_t out_size, int limit, char* block);

// Learns a committed single character in double Pinyin: it becomes the
// first recent character of its syllable (the former first moves second).
void addpydhz(char* block, const LMMEM* layout, const char* text);

// The one-letter character lists ("lmwbjm.txt" for Wubi, "lmpyjm1.txt" for
// Pinyin) and the item lookup of the candidate buffer that the fillers use
// to keep an item from being listed twice.
#pragma once

#include <cstddef>

#include "common/datablock_layout.h"

// Where the one-letter lists lie in the Pinyin region of the data block.
inline constexpr std::size_t kPinyinLetterListAt = 97280;   // "lmpyjm1.txt"
inline constexpr std::size_t kWubiLetterListAt = 0x18F00;   // "lmwbjm.txt"
// Bytes of a list image that are scanned, and the part of it whose
// characters are listed.
inline constexpr std::size_t kLetterListScan = 768;
inline constexpr std::size_t kLetterListChars = 640;

// The first characters of the letter's line that a mode-2 lookup copies.
inline constexpr std::size_t kLetterLookupBytes = 10;
// Phrases collected by a phrase scan; the letter lookup's bytes.
extern char gbks1[300];

// One-letter list `list` (a list image as loaded):
// mode 0: the letter is the first typed key (also kept at lumo.keys + 276);
//   each character of the first line that starts with it and that is not an
//   item yet is appended to hzcbuf as "0" + character + blank; returns the
//   number appended (0 when no line starts with the letter);
// mode 2: returns the first character of the letter's line as a GB code
//   (0 when there is no such line) and copies the line's first 10 bytes
//   after the letter (fewer when the line ends first) to gbks1.
int pyjm1(const char* list, int mode);

// Looks for an item of `buffer` (a candidate text) whose text, from its
// first GB character on, equals `text` character by character; a text ends
// at its first byte below 0x80. Mode 1 and 2 need the whole text to match,
// mode 0 only its beginning (so that a pointer into a character list asks
// whether that one character is an item). Mode 2 returns the 1-based number
// of the matching item or 0; modes 0 and 1 return 0 when a matching item
// exists and 1 otherwise.
int zccmcl(const char* buffer, const char* text, int mode);

// An item of a candidate text found by its GB text: its 1-based number,
// where the scan for it began (the end of the item before it), and where
// it ends.
struct CandidateTextMatch {
  int number = 0;
  std::size_t scan_begin = 0;
  std::size_t end = 0;
};
// Finds in buffer[0, length) the first item whose text (from its first GB
// byte) equals the GB text at `text` as zccmcl compares it (prefix: the
// item only has to equal the beginning of text). False when none.
bool find_candidate_text(const char* buffer, std::size_t length, const char* text, bool prefix,
                         CandidateTextMatch& found);


// Simplified-to-traditional conversion of GB text, for traditional output.
//
// Two tables drive it, both in the jianfan region of the data block:
// - the code table: kGb2312IndexCount 16-bit entries (gbindex.h), entry
//   gb2312_index(lead, trail) holding the two GB bytes of the traditional
//   form, lead byte first in memory (the gb_code value, little-endian);
// - the contextual rule text: lines ended by CR LF and, as a whole, by a
//   zero byte. A line starts with the character it is about, followed by
//   rules "X(T" (after the character X or its traditional form, write T) and
//   "T)Y" (before the character Y or its traditional form, write T); X, T
//   and Y are two-byte GB characters.
// Either table may be null, which leaves out what it would convert.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Where the two tables start in the jianfan region.
inline constexpr std::size_t kJianfanCodeTableOffset = 0;
inline constexpr std::size_t kJianfanRulesOffset = 0xDD00;
// Room of the rule text in the region; a text without a zero byte within it
// is read up to this size only.
inline constexpr std::size_t kMaxRulesText = 0x4000;
// Commit texts are shorter; only this many leading bytes are converted and
// the rest is dropped (a character that starts inside them is completed).
inline constexpr std::size_t kTraditionalTextMax = 396;

// The traditional form of a two-byte GB character (gb_code value) by the
// code table: the entry for a lead byte 0xA1..0xF7 and a trail byte
// 0xA1..0xFE; code itself outside that grid, without a table, or for an
// empty entry.
std::uint16_t gbbig5(std::uint16_t code, const unsigned char* code_table);

// The contextual traditional form of the two-byte character at
// text[position], by the first rule that fits on the first rule line about
// that character; 0 when none fits.
std::uint16_t jttoft(const unsigned char* code_table, std::string_view text, std::size_t position,
                     const char* rules);

// Converts the zero-terminated text in its buffer of size bytes to
// traditional characters: UTF-8 text (by isutf8) is first converted to GB;
// the result is GB text of at most kTraditionalTextMax bytes (plus the rest
// of a character that starts inside them). Returns text.
char* lmrbig55(char* text, std::size_t size, const unsigned char* code_table, const char* rules);

// Characters found by their first strokes, on the stroke code table
// "lmgbkbh.zvd": one little-endian u16 per GBK position, the first five
// strokes in 3-bit fields (stroke 1 in bits 0-2), each a class 1..5
// (horizontal, vertical, left-falling, dot, turning), 0 past the last.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The common-character test shared with the free-form search: a character
// of the GB2312 rows (lead byte 0xB0 and above, trail 0xA1..0xFE) within
// the first 6956 positions counted from 0xB0A1.
bool iscyhz0(std::uint16_t code);

// The stroke digits '1'..'5' a stroke search takes: at most five.
bool is_stroke_text(std::string_view strokes);

// Appends the common characters whose strokes begin with `strokes` (empty:
// every common character), from the GB2312 order list and then the GBK
// list of the block, most used first; a list's scan stops once more than
// 200 have been found. Sets wbhbz when any were found. The number found.
int stroke_characters(const char* block, std::string_view strokes);

// The stroke digits of keys typed as stroke letters (h s p d z, with u,
// n, l and v as second names, o for no further stroke); empty unless every
// key is a stroke letter.
std::string bhcodezh(std::string_view keys);

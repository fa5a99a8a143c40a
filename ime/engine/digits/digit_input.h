// Digit input: digits typed as a composition become Chinese text. A number
// becomes its digit-by-digit reading, its positional numerals in capital
// (financial) and ordinary characters and the characters whose strokes the
// digits spell; a number with a decimal point becomes a money amount; digits
// with separators become dates; "nyr" becomes today's date.
//
// The functions read the typed keys from lumo (key_count, keys) and report
// into the candidate buffer hzcbuf: every item is the digit 0, the GB text
// and a blank. Their results are the number of items they added; the caller
// sets hzcs from it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/datablock_layout.h"

struct PYINBUF;

// The typed keys a number may have: they stay clear of the digit save area
// that starts at byte 100 of lumo.keys.
inline constexpr std::size_t kDigitKeysMax = 99;

// Number conversion of the typed keys: a number, an amount, a date or a
// month-day form; 0 when the keys are none of them.
int szbuf(char* block, LMMEM* layout);
// Today's date for exactly the keys "nyr" (the keys stay "nyr"); 2, or 0 for
// other keys.
int szbuf5(char* block);
// The characters whose first strokes are the typed digit keys '1'..'5'
// (at most five keys); sets wbhbz when it finds any.
int wbh(char* block, LMMEM* layout);
// Digit keys in Pinyin mode, tried before anything else: a number, or after
// a leading '0' (or before a '/') the digits taken as strokes. Sets szbz10
// when the keys were taken as a number.
int szwbhso(char* block, LMMEM* layout, PYINBUF* pyinbuf);
// A digit or '.' typed in Pinyin mode after digits, once a '.' is among the
// keys: stores the key and converts; an unreadable amount is offered as the
// typed keys themselves.
int pyxsdout(std::uint16_t key, char* block, LMMEM* layout);
// The semicolon state of Pinyin mode: the characters whose strokes the keys
// spell as stroke letters (h s p d z; u n l v; o for no further stroke) or
// whose Wubi code begins with the one or two keys, appended after what the
// buffer holds.
int dhzpybh0(char* block, LMMEM* layout);
// 1 when the common character `code` (a GB character as a number, lead byte
// low) has strokes that begin with the stroke digits `strokes`; `table` is
// the stroke code table.
int dhzwbh(std::uint16_t code, const char* strokes, const char* table);
// Today as the number yymmdd.
int timeFormat();

// The short-text lookup of the numbers-and-short-texts state and of the
// soft keyboard's short-text page. With count 0 the key is appended to the
// typed keys and the short text whose code equals them is offered (1 when
// found); with another count the short text of that number is put into the
// short-text slot and the number actually shown is returned.
int lmgbk3(std::uint16_t key, int count, char* block);

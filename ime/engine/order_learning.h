// Order learning after a commit: a committed character moves to the front
// of its character order list, a chosen Wubi phrase to the front of the
// phrase dictionary, and a Pinyin dictionary phrase gains weight and moves
// forward among the phrases of its section (whose weights age when one
// saturates).
#pragma once

#include <cstddef>
#include <cstdint>

// Weight bytes of a Pinyin dictionary entry stay within 0..63.
inline constexpr unsigned kMaxWeightByte = 63;

// Moves character (a GB code of 0x80 or above, as it lies in memory) to
// the front of an order list of `count` u16 codes; nothing when absent.
void dhzcxtz(std::uint16_t character, std::uint16_t* list, std::uint32_t count);
// After a commit of one character outside GB2312: first in the GBK list.
void lmcxtz1(char* block);
// Learning of a chosen text under the letter(s) `letters` (low byte the
// section letter, high byte a fuzzy partner letter).
void lmcxtz(const char* text, std::uint16_t letters, char* block);
// Pinyin commit learning: one character to the front of the GB2312 list;
// a longer text phrase by phrase into the dictionary's weights.
void lmcxtz3(const char* text, char* dictionary, std::uint32_t length, char* gb2312_list, std::uint32_t count);
// Learns the longest dictionary phrase (two characters or more) that the
// text begins with; its number of characters, 0 when none.
int lmcxtz4(const char* text, char* dictionary, std::uint16_t letters);
// Moves the entry at `position` (length bytes of text and two weight bytes)
// forward to the first entry of lower weight than `weight`.
void czpxmp(char* section, std::size_t section_length, std::size_t position, std::size_t length,
            std::uint16_t weight);
// Ages the high weight byte of every entry of a section.
void czpxmp0(char* section, std::size_t section_length);

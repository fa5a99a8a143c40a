// Small readers of GB text shared by the learning steps: character codes as
// 16-bit numbers (lead byte low), character lengths, and the marks that end
// a sentence.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/gbindex.h"

namespace learning {

inline unsigned char byte_at(const char* text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

// A two-byte character starts at i when its lead byte is above 0x80 and the
// next one above 0x3F; anything else is one byte. `end` bounds the read.
inline std::size_t char_len(const char* text, std::size_t i, std::size_t end) {
  if (i + 1 < end && byte_at(text, i) > 0x80 && byte_at(text, i + 1) > 0x3F) return 2;
  return 1;
}

// The character at i as a number: a two-byte character is its bytes read
// little-endian, a single byte b is doubled (b | b << 8) so that it never
// equals a two-byte character.
inline std::uint16_t char_code(const char* text, std::size_t i, std::size_t end) {
  if (char_len(text, i, end) == 2) return gb_code(byte_at(text, i), byte_at(text, i + 1));
  return static_cast<std::uint16_t>(byte_at(text, i) | byte_at(text, i) << 8);
}

// The two bytes at i as a GB number, without any test.
inline std::uint16_t pair_at(const char* text, std::size_t i) {
  return gb_code(byte_at(text, i), byte_at(text, i + 1));
}

// A GB2312 hanzi: lead byte 0xB0 or above, trail above 0xA0.
inline bool is_gb2312_hanzi(std::uint16_t c) { return gb_lead(c) >= 0xB0 && gb_trail(c) > 0xA0; }


// Byte offset just past the last `count` characters of text[0, length)
// counted from the end: the start of that tail.
std::size_t tail_start(const char* text, std::size_t length, std::size_t count);

}  // namespace learning

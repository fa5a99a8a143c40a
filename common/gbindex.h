// Numbering of GB characters, shared by the runtime tables and the
// build-time generators that write them.
#pragma once

#include <cstdint>

// A two-byte GB character as one number: the lead byte in the low half, the
// trail byte in the high half, so that the value stored little-endian in a
// table reads as the two bytes in text order.
inline constexpr std::uint16_t gb_code(unsigned char lead, unsigned char trail) {
  return static_cast<std::uint16_t>(lead | (trail << 8));
}
inline constexpr unsigned char gb_lead(std::uint16_t code) { return static_cast<unsigned char>(code & 0xFF); }
inline constexpr unsigned char gb_trail(std::uint16_t code) { return static_cast<unsigned char>(code >> 8); }

// True for a byte that starts a two-byte character when a byte of 0x40 or
// more follows it.
inline constexpr bool is_gb_lead(unsigned char c) { return c >= 0x81; }

// Number of trail-byte values (0x40..0xFE) per lead byte in the GBK grid.
inline constexpr int kGbkTrailCount = 191;
// Size of the whole GBK grid (lead bytes 0x81..0xFE).
inline constexpr int kGbkIndexCount = 126 * kGbkTrailCount;

// Index of a GBK character in a table of kGbkIndexCount entries; -1 when the
// pair is not a GBK code (lead 0x81..0xFE, trail 0x40..0xFE except 0x7F).
inline constexpr int gbk_index(unsigned char lead, unsigned char trail) {
  if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE || trail == 0x7F) return -1;
  return (lead - 0x81) * kGbkTrailCount + (trail - 0x40);
}

// The GB2312 grid used by the simplified-to-traditional code table: 87 rows
// (lead bytes 0xA1..0xF7) of 94 entries (trail bytes 0xA1..0xFE).
inline constexpr int kGb2312Rows = 87;
inline constexpr int kGb2312Cols = 94;
inline constexpr int kGb2312IndexCount = kGb2312Rows * kGb2312Cols;

// Index in that grid; -1 outside it.
inline constexpr int gb2312_index(unsigned char lead, unsigned char trail) {
  if (lead < 0xA1 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE) return -1;
  return (lead - 0xA1) * kGb2312Cols + (trail - 0xA1);
}

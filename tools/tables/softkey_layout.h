// Byte layout of the soft-keyboard tables that the loader copies into the
// soft-keyboard region: "lumoskfh.zvd" (key characters and twelve symbol
// pages), "softkey.txt" (read over part of those pages) and "qvbgfh0.zvd"
// (31 emoji pages).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/source/output.h"

inline constexpr std::size_t kKeyRowSize = 48;     // bytes searched for a typed key
inline constexpr std::size_t kKeyPositions = 40;   // keys on a symbol page, ten a row
inline constexpr int kSymbolPageCount = 12;
inline constexpr int kGbSymbolPageCount = 10;      // pages 1..10 GB; 11 and 12 UTF-16
inline constexpr std::size_t kSymbolPageBytes = 2 * kKeyPositions;
inline constexpr std::size_t kSoftkeyFileSize = 152 + kSymbolPageBytes * (kSymbolPageCount + 1);
inline constexpr std::size_t kSoftkeyFileLimit = 1300;  // the loader reads at most this
// "softkey.txt" is read at this offset of the region, over the first UTF-16
// page and the start of the second.
inline constexpr std::size_t kSoftkeyTextOffset = 1032;
inline constexpr std::size_t kSoftkeyTextSize = 100;
// Entries below this offset are GB text, from it on UTF-16 code units.
inline constexpr std::size_t kFirstUnicodeEntry = 1031;

// What each symbol key types, in row order. The big keyboard types
// positions 10..39 as its letter keys, so they follow its rows; the first
// row holds the digits.
inline constexpr std::string_view kKeyCharacters = "1234567890qwertyuiopasdfghjkl;zxcvbnm,./";
// Keys that page or switch while a symbol page is shown, and so never reach
// the symbol lookup: none of them may be a key character.
inline constexpr std::string_view kSoftkeyPagingKeys = "!\"%'-<=>";

// Offset of the entry of page 1..12, position 0..39 in "lumoskfh.zvd".
inline std::size_t symbol_entry_offset(int page, std::size_t position) {
  return 152 + kSymbolPageBytes * static_cast<std::size_t>(page) + 2 * position;
}

// Twelve pages of forty 16-bit entries: on pages 1..10 a GB character with
// its lead byte in the low half (or an ASCII byte), on pages 11 and 12 a
// UTF-16 code unit.
using SymbolPage = std::array<std::uint16_t, kKeyPositions>;
using SymbolPages = std::array<SymbolPage, kSymbolPageCount>;

inline std::string pack_softkey_table(const SymbolPages& pages) {
  static_assert(kKeyCharacters.size() == kKeyPositions);
  std::string out(kSoftkeyFileSize, '\0');
  out.replace(0, kKeyCharacters.size(), kKeyCharacters);
  for (int p = 1; p <= kSymbolPageCount; ++p) {
    for (std::size_t k = 0; k < kKeyPositions; ++k) {
      const std::uint16_t v = pages[static_cast<std::size_t>(p - 1)][k];
      const std::size_t at = symbol_entry_offset(p, k);
      out[at] = static_cast<char>(v & 0xFF);
      out[at + 1] = static_cast<char>(v >> 8);
    }
  }
  return out;
}

// The bytes of "softkey.txt": the same entries as "lumoskfh.zvd" holds
// there, so that the table reads the same whether or not it is found.
inline std::string softkey_text_part(const std::string& softkey_table) {
  if (softkey_table.size() < kSoftkeyTextOffset + kSoftkeyTextSize)
    throw std::invalid_argument("soft-keyboard table too short");
  return softkey_table.substr(kSoftkeyTextOffset, kSoftkeyTextSize);
}

// "qvbgfh0.zvd": a 48-byte head, then 31 pages of 40 code points (u32).
inline constexpr int kEmojiPageCount = 31;
inline constexpr std::size_t kEmojiPerPage = 40;
inline constexpr std::size_t kEmojiSlots = kEmojiPageCount * kEmojiPerPage;
inline constexpr std::size_t kEmojiHeadSize = 48;
inline constexpr std::size_t kEmojiFileSize = kEmojiHeadSize + 4 * kEmojiSlots;
inline constexpr std::size_t kEmojiFileLimit = 6000;

// Offset of the emoji of page 1..31 and index 1..40 in the file; the region
// holds the file at 2000, and the reader takes 2000 + 4 (40 page + index - 29).
inline std::size_t emoji_entry_offset(int page, int index) {
  return 4 * static_cast<std::size_t>(40 * page + index - 29);
}

inline std::string pack_emoji_pages(const std::vector<std::uint32_t>& code_points) {
  if (code_points.size() > kEmojiSlots) throw std::invalid_argument("more emoji than page slots");
  std::string out(kEmojiHeadSize, '\0');
  for (std::uint32_t cp : code_points) put_u32(out, cp);
  out.resize(kEmojiFileSize, '\0');
  return out;
}

inline std::uint32_t read_u32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

inline std::uint16_t read_u16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

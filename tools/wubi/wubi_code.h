// The packed Wubi code of one character, as the code table "cwb.ov1" and
// the Extension-A table "uwb.zvd" store it: three bytes holding four 5-bit
// letter indexes ('a' = 1 .. 'y' = 25, 0 for no letter) and three flags
// that say under which code lengths the character is listed.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wubi {

// Key table of the code table (its first 256 bytes).
inline constexpr std::size_t kKeyTableSize = 256;
inline constexpr std::size_t kUniversalKeyAt = 9;
inline constexpr std::size_t kLetterCountAt = 10;
inline constexpr std::size_t kPromptKeyAt = 11;
inline constexpr std::size_t kLetterOfIndexZeroAt = 15;
inline constexpr std::size_t kLettersAt = 16;
inline constexpr std::size_t kKeyNamesAt = 48;
inline constexpr char kUniversalKey = 'z';
inline constexpr char kPromptKey = ';';
// The code letters: every letter but the universal key.
inline constexpr std::string_view kCodeLetters = "abcdefghijklmnopqrstuvwxy";

// Code table: one entry per GBK position, then the additional records.
inline constexpr std::size_t kCodeEntriesAt = kKeyTableSize;
inline constexpr std::size_t kGbkPositions = 126 * 191;
inline constexpr std::size_t kRecordsAt = 0x12000;
inline constexpr std::size_t kRecordsRoom = 0x8000;
inline constexpr std::size_t kRecordSize = 5;
// The file ends where the records area ends, so that nothing left in the
// region from an earlier load can pass for a record.
inline constexpr std::size_t kCodeTableFileSize = kRecordsAt + kRecordsRoom;
// Records that fit with room for the terminating all-zero record.
inline constexpr std::size_t kMaxRecords = kRecordsRoom / kRecordSize - 1;

// Extension-A table: entry k codes U+3400 + k.
inline constexpr std::uint32_t kExtensionAFirst = 0x3400;
inline constexpr std::uint32_t kExtensionALast = 0x4DBF;
inline constexpr std::size_t kExtensionARoom = 0x5400;

// Length flags of byte 0.
inline constexpr unsigned char kListedUnder4 = 0x80;
inline constexpr unsigned char kListedUnder3 = 0x40;
inline constexpr unsigned char kListedUnder2 = 0x20;

using Packed = std::array<unsigned char, 3>;

// 1..25 for a code letter, 0 for anything else.
inline unsigned letter_index(char letter) {
  const std::size_t at = kCodeLetters.find(letter);
  return at == std::string_view::npos ? 0 : static_cast<unsigned>(at + 1);
}

// The flag of a listed code length (2, 3 or 4); 0 for other lengths.
inline unsigned char length_flag(std::size_t length) {
  switch (length) {
    case 2: return kListedUnder2;
    case 3: return kListedUnder3;
    case 4: return kListedUnder4;
    default: return 0;
  }
}

// Packs up to four letters of `code` with the given flags.
inline Packed pack_code(std::string_view code, unsigned char flags) {
  unsigned i[4] = {0, 0, 0, 0};
  for (std::size_t k = 0; k < 4 && k < code.size(); ++k) i[k] = letter_index(code[k]);
  Packed p;
  p[0] = static_cast<unsigned char>((flags & 0xE0) | (i[0] >> 1));
  p[1] = static_cast<unsigned char>(((i[0] & 1) << 7) | (i[1] << 2) | (i[2] >> 3));
  p[2] = static_cast<unsigned char>(((i[2] & 7) << 5) | i[3]);
  return p;
}

// The four letter indexes of a packed entry.
inline std::array<unsigned, 4> unpack_indexes(const Packed& p) {
  return {static_cast<unsigned>(((p[0] & 0x0F) << 1) | (p[1] >> 7)), static_cast<unsigned>((p[1] >> 2) & 0x1F),
          static_cast<unsigned>(((p[1] & 3) << 3) | (p[2] >> 5)), static_cast<unsigned>(p[2] & 0x1F)};
}

// The letters of a packed entry, up to the first missing one.
inline std::string unpack_code(const Packed& p) {
  std::string code;
  for (unsigned i : unpack_indexes(p)) {
    if (i == 0 || i > kCodeLetters.size()) break;
    code += kCodeLetters[i - 1];
  }
  return code;
}

// Offset of the entry of a GB character in the code table (lead 0x81..0xFE,
// trail 0x40..0xFE without 0x7F); 0 when the pair is no GBK position.
inline std::size_t entry_offset(unsigned char lead, unsigned char trail) {
  if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE || trail == 0x7F) return 0;
  return kCodeEntriesAt + 3 * (static_cast<std::size_t>(lead - 0x81) * 191 + (trail - 0x40));
}

// One listing of a character: a full code and the lengths it is listed
// under (prefixes of that code).
struct Listing {
  std::string code;  // up to four letters
  unsigned char flags = 0;
};

// How a character's codes are stored: the main listing goes into the
// character's own entry; `extra` holds second full codes and short codes
// that are no prefix of the main code, each a five-byte record.
struct CodePlan {
  Listing main;
  std::vector<Listing> extra;
};

inline bool is_prefix(std::string_view prefix, std::string_view code) {
  return prefix.size() <= code.size() && code.compare(0, prefix.size(), prefix) == 0;
}

// Plans the storage of a character's codes (in the dictionary's order).
// `full` is the code the character's entry holds. One-letter codes are left
// out: the key table carries them.
inline CodePlan plan_codes(const std::vector<std::string>& codes, const std::string& full) {
  CodePlan plan;
  plan.main.code = full;
  std::vector<std::string> others;
  for (const std::string& c : codes) {
    if (c.size() < 2 || c.size() > 4) continue;
    if (is_prefix(c, full)) plan.main.flags |= length_flag(c.size());
    else others.push_back(c);
  }
  // Longer codes first, so that a short code that is a prefix of another
  // full code joins that code's record instead of taking one of its own.
  std::stable_sort(others.begin(), others.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& c : others) {
    bool joined = false;
    for (Listing& l : plan.extra)
      if (is_prefix(c, l.code)) {
        l.flags |= length_flag(c.size());
        joined = true;
        break;
      }
    if (!joined) plan.extra.push_back({c, length_flag(c.size())});
  }
  return plan;
}

}  // namespace wubi

/*
 * Filters characters by packed stroke codes: stroke_characters walks two character lists in the
 * block and offers each one that dhzwbh accepts. dhzwbh first asks iscyhz0, so uncommon characters
 * drop out before the table is read. It does not know the table's size, so a caller must check
 * that before passing the pointer.
 */
#include "ime/engine/digits/strokes.h"

#include <cstring>

#include "common/datablock_layout.h"
#include "common/gbindex.h"
#include "ime/engine/digits/digit_input.h"
#include "ime/engine/digits/digit_keys.h"
#include "ime/engine/selection.h"

namespace {

constexpr std::size_t kStrokesCompared = 5;
constexpr int kStrokeBits = 3;
constexpr std::size_t kStrokeTableBytes = 2 * static_cast<std::size_t>(kGbkIndexCount);
constexpr int kCommonCharacters = 6955;
// A list's scan stops once this many characters have been found.
constexpr int kEnoughStrokeCharacters = 200;

std::uint16_t read_u16(const char* at) {
  std::uint16_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

}  // namespace

// The last position let through is 6955 = 73 * 94 + 93, the code with lead 0xF9 and trail 0xFE.
bool iscyhz0(std::uint16_t code) {
  const int lead = gb_lead(code);
  const int trail = gb_trail(code);
  // Only the GB2312 character rows count: a lead byte below 0xB0 or a trail
  // byte below 0xA1 (symbols and the GBK additions) would give a negative
  // position, which is no common character.
  if (lead < 0xB0 || trail < 0xA1 || trail > 0xFE) return false;
  return (lead - 0xB0) * 94 + (trail - 0xA1) <= kCommonCharacters;
}

// '0' is refused here, although dhzwbh can compare it; empty text passes.
bool is_stroke_text(std::string_view strokes) {
  if (strokes.size() > kStrokesCompared) return false;
  for (char s : strokes)
    if (s < '1' || s > '5') return false;
  return true;
}

// Strokes after the fifth are ignored, and empty strokes match every common character that has an
// index. A packed value of 0x000A holds strokes 2 and 1, so "2", "21" and "210" match but "211"
// does not.
int dhzwbh(std::uint16_t code, const char* strokes, const char* table) {
  if (!strokes || !table || !iscyhz0(code)) return 0;
  const int index = gbk_index(gb_lead(code), gb_trail(code));
  if (index < 0) return 0;
  const std::uint16_t packed = read_u16(table + 2 * static_cast<std::size_t>(index));
  const std::size_t n = strnlen(strokes, kStrokesCompared);
  for (std::size_t k = 0; k < n; ++k) {
    const int stroke = (packed >> (kStrokeBits * k)) & 7;
    if (strokes[k] != '0' + stroke) return 0;
  }
  return 1;
}

int stroke_characters(const char* block, std::string_view strokes) {
  if (!block || !is_stroke_text(strokes)) return 0;
  if (lmmem0.gbkbh_len < kStrokeTableBytes) return 0;
  const char* table = block + lmmem0.gbkbh_off;
  char text[kStrokesCompared + 1] = {};
  // dhzwbh needs a terminated string, which a view need not be; the length check above leaves the
  // final zero in place.
  strokes.copy(text, kStrokesCompared);

  struct List {
    std::uint32_t offset;
    std::uint32_t length;
  };
  const List lists[] = {{lmmem0.gbchars_off, lmmem0.gbchars_len},
                        {lmmem0.gbkchars_off, lmmem0.gbkchars_len}};
  int found = 0;
  for (const List& list : lists) {
    const char* characters = block + list.offset;
    for (std::uint32_t at = 0; at + 1 < list.length; at += 2) {
      const std::uint16_t code = read_u16(characters + at);
      if (!dhzwbh(code, text, table)) continue;
      const char character[2] = {characters[at], characters[at + 1]};
      if (!digits::add_digit_candidate(std::string_view(character, 2))) break;
      // The count runs on across both lists: after 201 from the first, the second adds at most one
      // more.
      if (++found > kEnoughStrokeCharacters) break;
    }
  }
  if (found > 0) wbhbz = 1;
  return found;
}

// Checks of the two GBK grid tables: the stroke codes "lmgbkbh.zvd" read by
// the stroke input (first five strokes in 3-bit fields) and the two-letter
// codes "lmhzbs.zvd" read by the semicolon state of Pinyin mode (each byte
// + 0x40 a code letter).
#include <cstdint>
#include <string>
#include <string_view>

#include "common/gbindex.h"
#include "tools/source/gbk_map.h"
#include "tools/strokes/stroke_tables.h"
#include "tools/validate/check.h"

namespace {

using strokes::grid_entry;
using strokes::kGridBytes;

GbChar gb_of(const char* utf8) { return gb_char_of(utf8).value_or(0); }

// Calls `visit(gb, value)` for every grid position; positions that are no
// GBK character (a trail byte 0x7F or an unassigned code) get gb 0.
template <typename Visit>
void for_each_position(std::string_view table, Visit visit) {
  const GbkMap& map = GbkMap::get();
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const GbChar code = make_gb(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      const std::uint16_t value = trail == 0x7F ? 0 : grid_entry(table, code);
      visit(trail != 0x7F && map.unicode_of(code) != 0 ? code : GbChar{0}, value);
    }
  }
}

// A stroke entry as the reader needs it: classes 1 to 5 in the used fields,
// nothing after the first empty field, the top bit clear.
bool well_formed_strokes(std::uint16_t value) {
  if (value >> (strokes::kStrokeBits * strokes::kStrokesKept)) return false;
  bool ended = false;
  for (int i = 0; i < strokes::kStrokesKept; ++i) {
    const unsigned cls = (value >> (strokes::kStrokeBits * i)) & 7u;
    if (cls > 5 || (ended && cls != 0)) return false;
    ended = ended || cls == 0;
  }
  return true;
}

// The reader's stroke match (`dhzwbh` without the common-character test):
// the first min(length, 5) stroke digits equal the typed ones.
bool strokes_begin_with(std::uint16_t value, std::string_view typed) {
  const std::string_view compared = typed.substr(0, strokes::kStrokesKept);
  return strokes::stroke_digits(value).compare(0, compared.size(), compared) == 0;
}

// Code letters of a two-letter entry as the reader makes them (+ 0x40).
std::string code_letters(std::uint16_t value) {
  std::string letters;
  for (const unsigned b : {value & 0xFFu, static_cast<unsigned>(value >> 8)})
    if (b != 0) letters += static_cast<char>(b + 0x40);
  return letters;
}

bool well_formed_code(std::uint16_t value) {
  const unsigned first = value & 0xFF, second = value >> 8;
  const auto letter = [](unsigned b) { return b + 0x40 >= 'a' && b + 0x40 <= 'z'; };
  if (first == 0) return second == 0;
  // Wubi codes never start with the universal key z.
  return letter(first) && first + 0x40 != 'z' && (second == 0 || letter(second));
}

}  // namespace

DIVOVAZEDU_CHECK(stroke_codes) {
  const std::string table = ctx.read("lmgbkbh.zvd");
  if (!ctx.expect(table.size() == kGridBytes, "lmgbkbh.zvd is " + std::to_string(table.size()) +
                                                  " bytes, the grid needs " + std::to_string(kGridBytes)))
    return;
  std::size_t coded = 0, gb2312_missing = 0, stray = 0, malformed = 0, starting_12 = 0;
  for_each_position(table, [&](GbChar gb, std::uint16_t value) {
    if (gb == 0) {
      stray += value != 0;
      return;
    }
    if (value == 0) {
      gb2312_missing += is_gb2312_hanzi(gb);
      return;
    }
    ++coded;
    malformed += !well_formed_strokes(value);
    starting_12 += is_gb2312(gb) && strokes_begin_with(value, "12");
  });
  ctx.expect(stray == 0, std::to_string(stray) + " entries at positions that hold no character");
  ctx.expect(malformed == 0, std::to_string(malformed) + " entries with a field outside 1-5 or after an empty one");
  ctx.expect(gb2312_missing == 0, std::to_string(gb2312_missing) + " GB2312 characters without strokes");

  const std::pair<const char*, const char*> samples[] = {
      {"木", "1234"}, {"一", "1"}, {"中", "2512"}, {"的", "32511"}, {"你", "32352"}, {"国", "25112"}};
  for (const auto& [ch, digits] : samples) {
    const std::string got = strokes::stroke_digits(grid_entry(table, gb_of(ch)));
    ctx.expect(got == digits, std::string("strokes of ") + ch + " read " + got + ", expected " + digits);
  }
  ctx.expect(strokes_begin_with(grid_entry(table, gb_of("木")), "12"), "木 is not found by the strokes 12");
  ctx.note(std::to_string(coded) + " characters with strokes; " + std::to_string(starting_12) +
           " GB2312 characters start with the strokes 12; " + std::to_string(table.size()) + " bytes");
}

DIVOVAZEDU_CHECK(two_letter_codes) {
  const std::string table = ctx.read("lmhzbs.zvd");
  if (!ctx.expect(table.size() == kGridBytes, "lmhzbs.zvd is " + std::to_string(table.size()) +
                                                  " bytes, the grid needs " + std::to_string(kGridBytes)))
    return;
  std::size_t coded = 0, gb2312_missing = 0, stray = 0, malformed = 0;
  for_each_position(table, [&](GbChar gb, std::uint16_t value) {
    if (gb == 0) {
      stray += value != 0;
      return;
    }
    if (value == 0) {
      gb2312_missing += is_gb2312_hanzi(gb);
      return;
    }
    ++coded;
    malformed += !well_formed_code(value);
  });
  ctx.expect(stray == 0, std::to_string(stray) + " entries at positions that hold no character");
  ctx.expect(malformed == 0, std::to_string(malformed) + " entries whose bytes + 0x40 are not code letters");
  ctx.expect(gb2312_missing == 0, std::to_string(gb2312_missing) + " GB2312 characters without a two-letter code");

  const std::pair<const char*, const char*> samples[] = {
      {"你", "wq"}, {"好", "vb"}, {"中", "kh"}, {"国", "lg"}, {"工", "aa"}, {"的", "rq"}};
  for (const auto& [ch, letters] : samples) {
    const std::string got = code_letters(grid_entry(table, gb_of(ch)));
    ctx.expect(got == letters, std::string("two-letter code of ") + ch + " reads " + got + ", expected " + letters);
  }
  ctx.note(std::to_string(coded) + " characters with a two-letter code; " + std::to_string(table.size()) +
           " bytes");
}

// The text of binary documents (".doc", ".wps", and texts of no known
// encoding): the file is read as UTF-16LE units, and runs of characters
// long enough to be prose are kept; short runs between formatting data
// are replaced by "#*" markers, which the cleaning drops.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datamgr/articles/document_text.h"
#include "datamgr/utilities.h"

namespace datamgr {

namespace {

constexpr std::uint16_t kCarriageReturn = 13;
// Units from here on (the last CJK ideographs and everything above) are
// never document text here, except the full-width forms of the ASCII
// characters: the comma, colon, question mark and their kind of a Chinese
// text are there, and a run broken at every comma would be dropped clause
// by clause as too short.
constexpr std::uint16_t kFirstUnitNotText = 0x9FA5;
constexpr std::uint16_t kFirstFullWidth = 0xFF01;
constexpr std::uint16_t kLastFullWidth = 0xFF5E;
// A run of written text shorter than this many bytes is formatting noise.
constexpr std::size_t kShortestRun = 50;
// Searching for the first text: a GB code starts it when a run of more than
// three GB codes follows within this many units.
constexpr std::size_t kLookAhead = 30;
constexpr std::size_t kRunToStart = 4;
constexpr char kMarker[] = "#*";

unsigned lead_of(std::uint16_t code) { return code & 0xFFu; }
unsigned trail_of(std::uint16_t code) { return code >> 8; }

// A two-byte GB character: lead 0x81 or more, trail 0x40 or more.
bool is_gb_code(std::uint16_t code) { return lead_of(code) >= 0x81 && trail_of(code) >= 0x40; }

// The symbol areas of GB2312 that are no prose: kana, Greek, Cyrillic,
// Pinyin letters, and the unassigned starts of the punctuation rows.
bool in_excluded_area(std::uint16_t code) {
  const unsigned lead = lead_of(code);
  const unsigned trail = trail_of(code);
  return lead == 0xA0 || (lead == 0xA1 && trail <= 0xA0) || (lead == 0xA2 && trail <= 0xB0) ||
         (lead == 0xA3 && trail <= 0xA0) || (lead >= 0xA4 && lead <= 0xA7) || (lead == 0xA8 && trail > 0x90);
}

// docgb for every unit, worked out once: a document has millions of units,
// and each conversion of its own would open a converter.
std::uint16_t cached_docgb(std::uint16_t unit) {
  static const std::vector<std::uint16_t> table = [] {
    std::vector<std::uint16_t> codes(0x10000);
    for (std::size_t u = 0; u < codes.size(); ++u) codes[u] = docgb(static_cast<std::uint16_t>(u));
    return codes;
  }();
  return table[unit];
}

std::uint16_t unit_at(std::string_view bytes, std::size_t index) {
  const auto low = static_cast<unsigned char>(bytes[2 * index]);
  const auto high = static_cast<unsigned char>(bytes[2 * index + 1]);
  return static_cast<std::uint16_t>(low | high << 8);
}

bool starts_text(std::string_view bytes, std::size_t index, std::size_t units) {
  std::size_t consecutive = 0;
  for (std::size_t j = index; j < units && j < index + kLookAhead; ++j) {
    consecutive = is_gb_code(cached_docgb(unit_at(bytes, j))) ? consecutive + 1 : 0;
    if (consecutive >= kRunToStart) return true;
  }
  return false;
}

}  // namespace

std::uint16_t docgb(std::uint16_t unit) {
  if ((unit >= 0x20 && unit <= 0x7F) || unit == kCarriageReturn) return unit;
  const bool full_width = unit >= kFirstFullWidth && unit <= kLastFullWidth;
  if (unit == 0 || unit == 0xFFFF || (unit >= kFirstUnitNotText && !full_width)) return 0;
  const std::uint16_t code = Unicodetogb(unit);
  if (code < 0x100) return code == unit ? code : 0;
  // The first half of a four-byte GB18030 sequence is no character.
  if (!is_gb_code(code)) return 0;
  return in_excluded_area(code) ? 0 : code;
}

std::string extract_binary_text(std::string_view bytes) {
  enum class State { Searching, InText, AfterBreak };
  std::string out;
  std::size_t run = 0;
  State state = State::Searching;
  const std::size_t units = bytes.size() / 2;  // a stray last byte is no unit
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint16_t code = cached_docgb(unit_at(bytes, i));
    if (state == State::Searching) {
      if (!is_gb_code(code) || !starts_text(bytes, i, units)) continue;
      state = State::InText;
    }
    if (is_gb_code(code)) {
      out.push_back(static_cast<char>(lead_of(code)));
      out.push_back(static_cast<char>(trail_of(code)));
      run += 2;
    } else if (code >= 0x21 && code <= 0x7F) {
      out.push_back(static_cast<char>(code));
      run += 1;
    } else if (code == kCarriageReturn && state == State::InText) {
      out += "\r\n";
      run += 2;
    } else {
      if (run > 0 && run < kShortestRun) {
        out.resize(out.size() - run);
        out += kMarker;
      }
      run = 0;
      state = State::AfterBreak;
      continue;
    }
    state = State::InText;
  }
  return out;
}

}  // namespace datamgr

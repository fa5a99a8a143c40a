/*
 * Converts between UTF-8 and two-byte GB text through tables that are filled once, by decoding the
 * GBK grid, and then only read. UTF-8 text is first split into code points, and each is looked up
 * by its value; GB text is walked byte by byte and its pairs are looked up by position. The strict
 * direction gives up at a character without a code, the other puts a replacement character in its
 * place.
 */
#include "tools/source/gbk_map.h"

#include <stdexcept>

#include "common/encoding.h"
#include "common/gbindex.h"

std::vector<std::uint32_t> utf8_code_points(std::string_view s) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text is taken as a single byte, which keeps the loop
    // below from reading past the end.
    if (i + n > s.size()) n = 1;
    std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    // Each continuation byte adds six bits: E4 B8 AD starts as 4, becomes 0x138 and then 0x4E2D.
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::string code_point_to_utf8(std::uint32_t cp) {
  char buf[8];
  const int n = unicode_to_utf8_one(cp, buf, sizeof buf);
  return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

const GbkMap& GbkMap::get() {
  static const GbkMap map;
  return map;
}

// The grid has 126 lead bytes (0x81..0xFE) times 191 trail bytes (0x40..0xFE, with 0x7F counted).
GbkMap::GbkMap() : to_unicode_(126 * 191, 0), from_bmp_(0x10000, 0) {
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const char gb[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char utf8[8] = {};
      if (code_convert("GB18030", "UTF-8", gb, 2, utf8, sizeof utf8) != 0) continue;
      const std::vector<std::uint32_t> cps = utf8_code_points(utf8);
      if (cps.size() != 1 || cps[0] >= 0x10000) continue;
      // The private use area stands for unassigned positions.
      if (cps[0] >= 0xE000 && cps[0] <= 0xF8FF) continue;
      const GbChar code = make_gb(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      to_unicode_[static_cast<std::size_t>(gbk_index(static_cast<unsigned char>(lead),
                                                     static_cast<unsigned char>(trail)))] = cps[0];
      // When two positions decode to the same character, the first in GBK order wins here, while
      // codes_ lists both.
      if (from_bmp_[cps[0]] == 0) from_bmp_[cps[0]] = code;
      codes_.push_back(code);
    }
  }
  if (codes_.size() < 20000) throw std::runtime_error("iconv lacks GB18030");
}

std::optional<GbChar> GbkMap::gb_of(std::uint32_t cp) const {
  if (cp >= 0x10000 || from_bmp_[cp] == 0) return std::nullopt;
  return from_bmp_[cp];
}

std::uint32_t GbkMap::unicode_of(GbChar gb) const {
  const int i = gbk_index(gb_lead_of(gb), gb_trail_of(gb));
  return i < 0 ? 0 : to_unicode_[static_cast<std::size_t>(i)];
}

std::optional<std::string> utf8_to_gbk_strict(std::string_view text) {
  const GbkMap& map = GbkMap::get();
  std::string out;
  for (std::uint32_t cp : utf8_code_points(text)) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto gb = map.gb_of(cp);
    if (!gb) return std::nullopt;
    out += static_cast<char>(gb_lead_of(*gb));
    out += static_cast<char>(gb_trail_of(*gb));
  }
  return out;
}

std::optional<GbChar> gb_char_of(std::string_view utf8_char) {
  const std::vector<std::uint32_t> cps = utf8_code_points(utf8_char);
  if (cps.size() != 1) return std::nullopt;
  return GbkMap::get().gb_of(cps[0]);
}

std::string gbk_to_utf8(std::string_view gb) {
  const GbkMap& map = GbkMap::get();
  std::string out;
  for (std::size_t i = 0; i < gb.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(gb[i]);
    // A lead byte takes the next byte with it whatever that is; one at the very end has no partner
    // and is copied unchanged.
    if (c >= 0x81 && i + 1 < gb.size()) {
      const std::uint32_t cp = map.unicode_of(make_gb(c, static_cast<unsigned char>(gb[i + 1])));
      out += cp ? code_point_to_utf8(cp) : std::string("\xEF\xBF\xBD");
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Unicode <-> GBK for the generators: which characters the GB text of the
// runtime can hold as two bytes, and their codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A GB character as the runtime holds it: the lead byte in the low half.
using GbChar = std::uint16_t;
inline unsigned char gb_lead_of(GbChar c) { return static_cast<unsigned char>(c & 0xFF); }
inline unsigned char gb_trail_of(GbChar c) { return static_cast<unsigned char>(c >> 8); }
inline GbChar make_gb(unsigned char lead, unsigned char trail) {
  return static_cast<GbChar>(lead | (trail << 8));
}
// GB2312 proper: lead 0xA1..0xF7, trail 0xA1..0xFE.
inline bool is_gb2312(GbChar c) {
  return gb_lead_of(c) >= 0xA1 && gb_lead_of(c) <= 0xF7 && gb_trail_of(c) >= 0xA1 && gb_trail_of(c) <= 0xFE;
}
// The GB2312 hanzi rows (0xB0..0xF7).
inline bool is_gb2312_hanzi(GbChar c) { return is_gb2312(c) && gb_lead_of(c) >= 0xB0; }

// Built once from iconv over every GBK position.
class GbkMap {
 public:
  static const GbkMap& get();
  // The GBK code of a code point; nothing when GBK has no two-byte form.
  std::optional<GbChar> gb_of(std::uint32_t code_point) const;
  // The code point of a GBK code; 0 for an unassigned position.
  std::uint32_t unicode_of(GbChar gb) const;
  // Every assigned two-byte GBK code in GBK order (lead, then trail).
  const std::vector<GbChar>& all_codes() const { return codes_; }

 private:
  GbkMap();
  std::vector<std::uint32_t> to_unicode_;  // by gbk_index
  std::vector<GbChar> from_bmp_;           // by code point (BMP), 0 = none
  std::vector<GbChar> codes_;
};

// UTF-8 helpers.
std::vector<std::uint32_t> utf8_code_points(std::string_view text);
std::string code_point_to_utf8(std::uint32_t code_point);

// The GB bytes of a UTF-8 text when every character is ASCII or GBK;
// nothing otherwise (the generators skip such entries).
std::optional<std::string> utf8_to_gbk_strict(std::string_view text);
// The two GB bytes of one character given as UTF-8; nothing when not GBK.
std::optional<GbChar> gb_char_of(std::string_view utf8_char);
// UTF-8 of a GB text (two-byte characters and ASCII).
std::string gbk_to_utf8(std::string_view gb);

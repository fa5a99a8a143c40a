/*
 * Turns the raw dictionary into the tables the builders share. One pass over the GBK characters
 * fills the storage plans, the ranks and the one-key characters together; Extension-A characters
 * get plans only. The two order lists come last, because they are drawn from the finished plans
 * and sorted by the finished ranks.
 */
#include "tools/wubi/wubi_data.h"

#include <algorithm>
#include <stdexcept>

namespace wubi {
namespace {

std::vector<std::string> code_texts(const std::vector<WubiCode>& codes) {
  std::vector<std::string> texts;
  for (const WubiCode& c : codes) texts.push_back(c.code);
  return texts;
}

long max_weight(const std::vector<WubiCode>& codes) {
  long w = 0;
  for (const WubiCode& c : codes) w = std::max(w, c.weight);
  return w;
}

// The stored full code: the dictionary's longest code, cut to the four
// letters an entry holds.
std::string stored_full_code(const std::vector<WubiCode>& codes) {
  return full_code(codes).substr(0, 4);
}

}  // namespace

WubiData build_wubi_data(const WubiSource& source, const Usage& usage) {
  WubiData data;
  std::array<long, 25> key_weight{};
  for (const auto& [gb, codes] : source.char_codes) {
    const std::string full = stored_full_code(codes);
    // Also skips the one-key loop below, so a character with nothing but a one-letter code cannot
    // name a key.
    if (full.size() < 2) continue;
    // For codes "a", "ab" and "abcd" with full code "abcd", the main flags become 0x20 | 0x80 =
    // 0xA0; "a" sets no flag and is left to key_names.
    data.plans[gb] = plan_codes(code_texts(codes), full);
    data.rank[gb] = {usage.of(code_point_to_utf8(GbkMap::get().unicode_of(gb))), max_weight(codes)};
    for (const WubiCode& c : codes) {
      if (c.code.size() != 1) continue;
      const unsigned i = letter_index(c.code[0]);
      // The dictionary lists one character per letter; should it list more,
      // the most used one names the key.
      if (i != 0 && (data.key_names[i - 1] == 0 || c.weight > key_weight[i - 1])) {
        data.key_names[i - 1] = gb;
        key_weight[i - 1] = c.weight;
      }
    }
  }
  // Zero marks a letter that no character claimed.
  for (std::size_t i = 0; i < data.key_names.size(); ++i)
    if (data.key_names[i] == 0 || !is_gb2312(data.key_names[i]))
      throw std::runtime_error(std::string("no one-key character for '") + kCodeLetters[i] + "'");

  for (const auto& [cp, codes] : source.other_char_codes) {
    if (cp < kExtensionAFirst || cp > kExtensionALast) continue;
    const std::string full = stored_full_code(codes);
    if (full.size() >= 2) data.extension_a[cp] = plan_codes(code_texts(codes), full);
  }

  for (const auto& [gb, plan] : data.plans) (is_gb2312(gb) ? data.gb2312_order : data.gbk_order).push_back(gb);
  const auto by_use = [&](GbChar a, GbChar b) {
    const auto& ra = data.rank.at(a);
    const auto& rb = data.rank.at(b);
    if (ra != rb) return ra > rb;
    // Compares lead bytes first because a GbChar holds its lead in the low half: bytes B6 FE are
    // 0xFEB6 and D2 BB are 0xBBD2, so plain numeric order would reverse them. The tie-break leaves
    // no two characters equal, which makes the std::sort result repeatable.
    return gb_lead_of(a) != gb_lead_of(b) ? gb_lead_of(a) < gb_lead_of(b) : gb_trail_of(a) < gb_trail_of(b);
  };
  std::sort(data.gb2312_order.begin(), data.gb2312_order.end(), by_use);
  std::sort(data.gbk_order.begin(), data.gbk_order.end(), by_use);
  return data;
}

// Callers use the empty result as the test for an uncoded character.
std::string full_code_of(const WubiData& data, GbChar c) {
  const auto it = data.plans.find(c);
  return it == data.plans.end() ? std::string() : it->second.main.code;
}

}  // namespace wubi

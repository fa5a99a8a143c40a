/*
 * Joins two Unihan tables: the first pass collects the kTGH code points that have no GBK code, and
 * the second turns the kTGHZ2013 readings of just those into code lines. The first pass must
 * finish before the second, which filters by its set.
 */
#include "tools/pinyin_dict/standard_characters.h"

#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "common/encoding.h"
#include "tools/source/gbk_map.h"
#include "tools/source/pinyin_source.h"
#include "tools/source/unihan.h"

namespace pinyin_dict {

std::vector<CodeLine> standard_character_lines() {
  std::set<std::uint32_t> listed;
  for (const UnihanEntry& e : read_unihan(unihan_path("Unihan_OtherMappings.txt.bz2"), {"kTGH"}))
    if (!GbkMap::get().gb_of(e.code_point)) listed.insert(e.code_point);
  // (code, code point) keeps the output order independent of the file's.
  std::set<std::pair<std::string, std::uint32_t>> lines;
  for (const UnihanEntry& e : read_unihan(unihan_path("Unihan_Readings.txt.bz2"), {"kTGHZ2013"})) {
    if (!listed.count(e.code_point)) continue;
    // "482.140:zhòu 483.010:zhōu": readings after each colon, commas between.
    std::istringstream in(e.value);
    for (std::string item; in >> item;) {
      // Without a colon, find gives npos, and npos + 1 wraps to 0, so the whole item is taken as
      // readings.
      std::string readings = item.substr(item.find(':') + 1);
      std::istringstream parts(readings);
      for (std::string reading; std::getline(parts, reading, ',');) {
        const std::string code = toneless(reading);
        // The set merges readings that differ only in tone: zhòu and zhōu leave one "zhou" line.
        // One-letter codes are dropped.
        if (usable_code(code)) lines.emplace(code, e.code_point);
      }
    }
  }
  std::vector<CodeLine> out;
  for (const auto& [code, cp] : lines) {
    const std::string text = utf8_to_gb(code_point_to_utf8(cp));
    if (text.empty() || text[0] != '&') throw std::runtime_error("no reference form for U+" + std::to_string(cp));
    out.push_back({code, text});
  }
  return out;
}

}  // namespace pinyin_dict

/*
 * Selects the standard characters that GBK cannot encode and writes one line for each code they
 * may use. The list is first put in order by its own numbers, and that order carries through to
 * the lines. Each character is then looked up among the dictionary's codes outside GBK, and codes
 * owned by a single character or phrase are held back.
 */
#include "tools/wubi/standard_chars.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "tools/source/gbk_map.h"
#include "tools/source/unihan.h"
#include "tools/wubi/wubi_code.h"
#include "tools/wubi/wubi_text.h"

namespace wubi {

std::vector<std::uint32_t> read_standard_list() {
  std::vector<std::pair<long, std::uint32_t>> numbered;
  for (const UnihanEntry& e : read_unihan(unihan_path("Unihan_OtherMappings.txt.bz2"), {"kTGH"})) {
    // "2013:06602": the edition, then the character's number in the list.
    const std::size_t colon = e.value.find(':');
    if (colon == std::string::npos) continue;
    // Base 10 keeps the leading zero from meaning octal: "2013:06602" gives 6602.
    numbered.emplace_back(std::strtol(e.value.c_str() + colon + 1, nullptr, 10), e.code_point);
  }
  if (numbered.size() < 8000) throw std::runtime_error("the Unihan data lacks the standard character list");
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::uint32_t> list;
  for (const auto& [number, cp] : numbered) list.push_back(cp);
  return list;
}

StandardTable build_standard_table(const WubiSource& source, const std::vector<std::uint32_t>& standard,
                                   const std::vector<std::string>& unique) {
  StandardTable table;
  for (std::uint32_t cp : standard) {
    if (GbkMap::get().gb_of(cp)) continue;
    const auto it = source.other_char_codes.find(cp);
    if (it == source.other_char_codes.end()) {
      ++table.uncoded;
      continue;
    }
    std::vector<std::string> codes;
    std::size_t left_out = 0;
    for (const WubiCode& c : it->second) {
      if (c.code.size() < 2 || c.code.size() > 4) continue;
      // With codes "abcd" and "abc" and only "abcd" in `unique`, left_out becomes 1 and "abc"
      // stays. A character outside Extension A then gets one line, while an Extension-A character
      // is skipped whole.
      if (std::binary_search(unique.begin(), unique.end(), c.code)) ++left_out;
      else if (std::find(codes.begin(), codes.end(), c.code) == codes.end()) codes.push_back(c.code);
    }
    // Added before the skip below, so the total also covers characters that end up with no line.
    table.codes_left_out += left_out;
    const bool extension_a = cp >= kExtensionAFirst && cp <= kExtensionALast;
    // An Extension-A character stays with the Extension-A table unless
    // every one of its codes can be listed here.
    if (codes.empty() || (extension_a && left_out > 0)) continue;
    if (extension_a) table.extension_a.insert(cp);
    for (const std::string& code : codes) {
      table.text += code_line(code, gb_reference(cp));
      ++table.lines;
    }
    ++table.chars;
  }
  return table;
}

}  // namespace wubi

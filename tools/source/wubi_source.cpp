/*
 * Sorts the rows of the Wubi dictionary into codes of GBK characters, codes of other characters,
 * and phrases. This happens on the first call, inside the initialiser of a static local, so
 * concurrent first callers wait for it. The two functions after it work on that result.
 */
#include "tools/source/wubi_source.h"

const WubiSource& load_wubi_source() {
  static const WubiSource source = [] {
    WubiSource s;
    for (const DictEntry& row : read_rime_dict(rime_path("wubi86.dict.yaml"))) {
      if (row.code.empty() || row.code[0] == 'z') continue;
      const std::vector<std::uint32_t> cps = utf8_code_points(row.text);
      if (cps.empty()) continue;
      if (cps.size() == 1) {
        // Single characters outside GBK are kept only from U+3400 up.
        if (const auto gb = GbkMap::get().gb_of(cps[0]))
          s.char_codes[*gb].push_back({row.code, row.weight});
        else if (cps[0] >= 0x3400)
          s.other_char_codes[cps[0]].push_back({row.code, row.weight});
        continue;
      }
      if (utf8_to_gbk_strict(row.text)) s.phrases.push_back(row);
    }
    return s;
  }();
  return source;
}

std::string full_code(const std::vector<WubiCode>& codes) {
  std::string best;
  for (const WubiCode& c : codes)
    if (c.code.size() > best.size()) best = c.code;
  return best;
}

std::vector<std::string> unique_four_key_codes(const WubiSource& source) {
  // Characters and phrases share one count, so a code held by one of each reaches 2 and is left
  // out. Codes in other_char_codes are not counted.
  std::map<std::string, int> count;
  for (const auto& [gb, codes] : source.char_codes)
    for (const WubiCode& c : codes)
      if (c.code.size() == 4) ++count[c.code];
  for (const DictEntry& p : source.phrases)
    if (p.code.size() == 4) ++count[p.code];
  std::vector<std::string> unique;
  for (const auto& [code, n] : count)
    if (n == 1) unique.push_back(code);
  return unique;
}

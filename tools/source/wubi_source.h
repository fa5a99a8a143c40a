// Wubi 86 codes of characters and phrases from the Rime Wubi dictionary
// (codes that start with 'z', the pinyin lookup of that table, are dropped).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/source/gbk_map.h"
#include "tools/source/rime_dict.h"

struct WubiCode {
  std::string code;
  long weight = 0;
};

struct WubiSource {
  // Codes of each GBK character in file order (short codes and full codes).
  std::map<GbChar, std::vector<WubiCode>> char_codes;
  // Codes of CJK characters outside GBK (Extension A and others), by code point.
  std::map<std::uint32_t, std::vector<WubiCode>> other_char_codes;
  // Multi-character rows whose text is all GBK, in file order.
  std::vector<DictEntry> phrases;
};

// Loads once; later calls return the same data.
const WubiSource& load_wubi_source();

// The full code of a character: its longest code (ties: the first listed).
std::string full_code(const std::vector<WubiCode>& codes);

// Four-letter codes that exactly one character or phrase has: Wubi commits
// them at once, so no other table searched in Wubi mode may use them.
std::vector<std::string> unique_four_key_codes(const WubiSource& source);

// Characters of the 2013 list of standard Chinese characters that GBK
// cannot hold: the Pinyin mode offers them through the code lines of
// "pygfhzb.txt", under each toneless reading the list gives them.
#pragma once

#include <vector>

#include "tools/pinyin_dict/symbol_names.h"

namespace pinyin_dict {

// Lines ordered by code, then by code point; the text is the runtime's GB
// form of the character ("&#%d;" references of its UTF-16 units).
std::vector<CodeLine> standard_character_lines();

}  // namespace pinyin_dict

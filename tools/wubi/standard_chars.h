// "wbgfhzb.txt": the characters of the general standard character list that
// GBK cannot encode, each under its Wubi codes, in the line format of the
// user-defined codes (the text as "&#%d;" references).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/source/wubi_source.h"

namespace wubi {

struct StandardTable {
  std::string text;
  std::size_t lines = 0;
  std::size_t chars = 0;
  // Extension-A characters listed here; the Extension-A table leaves them
  // out, or settings that search both would offer them twice.
  std::set<std::uint32_t> extension_a;
  // Codes left out because a single character or phrase owns them: a
  // second candidate would stop that code from committing at once.
  std::size_t codes_left_out = 0;
  // Standard characters outside GBK that the dictionary has no code for.
  std::size_t uncoded = 0;
};

// `standard` holds the code points of the list in its own order; `unique`
// the four-letter codes that exactly one character or phrase has (sorted).
StandardTable build_standard_table(const WubiSource& source, const std::vector<std::uint32_t>& standard,
                                   const std::vector<std::string>& unique);

// The code points of the general standard character list, in list order,
// from the Unihan data.
std::vector<std::uint32_t> read_standard_list();

}  // namespace wubi

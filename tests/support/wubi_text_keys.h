// The keys a typist presses to write a GB text in Wubi: each character's
// code, Space after a code shorter than four letters, and punctuation (a
// character without a code) as ',' for "，" and '.' otherwise. Shared by the
// tests and benchmarks that type real text; the caller holds the data block
// and passes its Wubi code table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ime/engine/wubi/wubi_table.h"

inline void append_wubi_text_keys(const std::string& gb, const char* table, std::vector<std::uint16_t>& keys) {
  for (std::size_t i = 0; i + 1 < gb.size(); i += 2) {
    const auto ch = static_cast<std::uint16_t>(static_cast<unsigned char>(gb[i]) |
                                               static_cast<unsigned char>(gb[i + 1]) << 8);
    const int n = Lmhzcode(ch, 0, table);
    if (n < 2) {
      keys.push_back(ch == 0xACA3 ? ',' : '.');  // "，" or "。"
      continue;
    }
    for (int k = 0; k < n; ++k) keys.push_back(static_cast<unsigned char>(hzjm[k]));
    if (n < 4) keys.push_back(' ');
  }
}

// The candidates in the engine's buffer as UTF-8 texts, in their order, and
// where a text stands among them: what the engine tests compare.
#pragma once

#include <string>
#include <vector>

#include "common/encoding.h"
#include "ime/engine/candidate_list.h"

inline std::vector<std::string> candidate_texts_utf8() {
  std::vector<std::string> out;
  const std::string_view text = candidate_text();
  std::size_t offset = 0;
  CandidateItem item;
  while (next_candidate_item(text, offset, item)) out.push_back(gb_to_utf8(item.text));
  return out;
}

// The index of `text` in `list`, or -1.
inline int position_in(const std::vector<std::string>& list, const std::string& text) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == text) return static_cast<int>(i);
  return -1;
}

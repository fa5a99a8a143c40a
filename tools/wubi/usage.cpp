/*
 * Folds the Pinyin dictionary's rows into one weight per text, keeping the highest, never below 0.
 */
#include "tools/wubi/usage.h"

#include <algorithm>

#include "tools/source/rime_dict.h"

namespace wubi {

Usage load_usage() {
  Usage usage;
  for (const DictEntry& row : read_rime_dict(rime_path("pinyin_simp.dict.yaml"))) {
    long& w = usage.weight[row.text];
    w = std::max(w, row.weight);
  }
  return usage;
}

}  // namespace wubi

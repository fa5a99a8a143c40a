// Word and character frequencies for simplified Chinese from essay.txt.
//
// essay.txt is written in traditional characters, while the Pinyin
// dictionary holds simplified ones, so every word is first mapped character
// by character to its simplified form (Unihan's kSimplifiedVariant). A
// character that is also a simplified character of its own (乾, 夥, 徵) is
// kept only where the word so written is a Rime phrase.
#pragma once

#include <string>
#include <unordered_map>

#include "tools/source/gbk_map.h"

namespace pinyin_dict {

struct EssayUsage {
  // GB text of a word whose characters are all GB2312 hanzi -> summed count.
  std::unordered_map<std::string, long> words;
  // Character -> count summed over every word that holds it.
  std::unordered_map<GbChar, long> chars;

  long word_count(const std::string& gb) const {
    const auto it = words.find(gb);
    return it == words.end() ? 0 : it->second;
  }
  long char_count(GbChar c) const {
    const auto it = chars.find(c);
    return it == chars.end() ? 0 : it->second;
  }
};

const EssayUsage& load_essay_usage();

// The GB bytes of a UTF-8 text made only of GB2312 hanzi; empty otherwise.
std::string gb2312_hanzi_text(const std::string& utf8);

}  // namespace pinyin_dict

// What the free-form Wubi data is made of, gathered from the Rime Wubi
// dictionary and the word frequencies of essay.txt.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/freeform/freeform_select.h"
#include "tools/source/essay.h"
#include "tools/source/wubi_source.h"

namespace freeform {

// Usage counts from essay.txt: of each word, and of each character summed
// over the words it occurs in.
struct Usage {
  std::vector<EssayWord> words;
  std::unordered_map<std::string, long> word_count;
  std::unordered_map<std::uint32_t, long> char_count;
};

Usage load_usage();

// The letter of every GBK character that has a Wubi code: the first letter
// of its full code, the code the Wubi table lists for it.
LetterTable build_letter_table(const WubiSource& wubi);

// Character table buckets ('a' first): the GB2312 characters of each letter,
// two GB bytes each, most used first.
std::array<std::string, kLetters> char_table_buckets(const WubiSource& wubi, const LetterTable& letters,
                                                    const Usage& usage);

// Every phrase the mode can type, ranked: the Wubi dictionary's phrases and
// the words of essay.txt whose characters all have a letter.
std::vector<Phrase> ranked_phrase_pool(const WubiSource& wubi, const LetterTable& letters,
                                       const Usage& usage);

// Longest phrase taken, in characters (the engine scores phrases in a
// 60-byte buffer).
constexpr std::size_t kMaxPhraseChars = 12;

}  // namespace freeform

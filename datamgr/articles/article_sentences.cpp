/*
 * Cuts text into runs of two-byte characters and judges a run's fitness separately. The cutting
 * drops no run for being short, so such runs remain for yjtjfx to reject.
 */
#include "datamgr/articles/article_sentences.h"

#include <algorithm>

namespace datamgr {
namespace {

unsigned char byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

bool sentence_character(std::string_view text, std::size_t i) {
  if (i + 1 >= text.size()) return false;
  const unsigned char lead = byte_at(text, i);
  const unsigned char trail = byte_at(text, i + 1);
  if (lead < 0x81 || trail < 0x40) return false;
  if (lead >= 0xA1 && lead <= 0xA9) return false;  // symbols and punctuation
  return !((lead == 0xCC && trail == 0xCC) || (lead == 0xAA && trail == 0xAA));
}

}  // namespace

std::vector<Sentence> article_sentences(std::string_view text) {
  std::vector<Sentence> sentences;
  std::string current;
  auto finish = [&](std::size_t at) {
    if (!current.empty()) sentences.push_back({std::move(current), at});
    current.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (sentence_character(text, i)) {
      current.append(text.substr(i, 2));
      i += 2;
      // Tested after the append, so a run of 80 bytes still grows and the cut comes at 82 bytes,
      // 41 characters.
      if (current.size() > kSentenceBytesMax) finish(i);
      continue;
    }
    // A two-byte symbol is skipped whole, or its trail byte could pass for a lead. A lone high
    // byte at the end carries i past the text, hence the min.
    i += byte_at(text, i) >= 0x80 ? 2 : 1;
    finish(std::min(i, text.size()));
  }
  finish(text.size());
  return sentences;
}

int yjtjfx(std::string_view sentence) {
  if (sentence.size() < kSentenceBytesMin) return 0;
  int rare = 0;
  for (std::size_t i = 0; i + 1 < sentence.size(); i += 2) {
    const unsigned char lead = byte_at(sentence, i);
    if (lead == 0xE8 && byte_at(sentence, i + 1) == 0x80) return 0;
    // Counted over the whole sentence, in a row or not: the sixth rejects it.
    if (lead > 0xE8 && ++rare > kRareCharactersMax) return 0;
  }
  return 1;
}

}  // namespace datamgr

// Cutting a document's cleaned GB text into the sentences the statistics
// take: runs of Chinese characters (not symbols, not the blank-like fillers
// CC CC and AA AA) of at most 41 characters, and only sentences of at least
// four characters that do not look like mis-decoded text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace datamgr {

// A sentence ends once it holds more than this many bytes.
inline constexpr std::size_t kSentenceBytesMax = 80;
// Shorter sentences are not handed to the statistics.
inline constexpr std::size_t kSentenceBytesMin = 8;
// More characters than this with a lead byte above 0xE8 mark text that
// was decoded wrongly (rare characters in a row).
inline constexpr int kRareCharactersMax = 5;

struct Sentence {
  std::string text;     // GB characters only
  std::size_t end = 0;  // where it ends in the document text
};

// The sentences of the text, of any length (the caller filters).
std::vector<Sentence> article_sentences(std::string_view text);

// yjtjfx: 1 when the sentence may go to the statistics: at least four
// characters, no character E8 80 and at most five characters whose lead
// byte is above 0xE8.
int yjtjfx(std::string_view sentence);

}  // namespace datamgr

#include "ime/engine/learning/english_words.h"
#include "common/settings.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ime/engine/learning/sentence_memory.h"

int ywzfcktz(char* memory, const char* word, int /*mode*/) {
  if (learning_paused()) return 0;  // privacy: nothing typed is learned
  if (!memory || !word) return 0;
  const std::string text(word, strnlen(word, kSentenceMemorySize / 2));
  const std::size_t length = text.size();
  if (length <= kEnglishWordMin) return 0;
  const std::size_t entry = length + 1;
  std::size_t i = 0;
  while (i < kEnglishWordSpan) {
    while (i < kEnglishWordSpan && static_cast<unsigned char>(memory[i]) <= 0x20) ++i;
    const std::size_t start = i;
    while (i < kSentenceMemorySize && static_cast<unsigned char>(memory[i]) > 0x20) ++i;
    if (start >= kEnglishWordSpan || i - start != length || std::memcmp(memory + start, text.data(), length) != 0)
      continue;
    if (start == 0) return 1;
    // The bytes in front of the token move up over it.
    std::memmove(memory + entry, memory, start);
    std::memcpy(memory, text.data(), length);
    memory[length] = ' ';
    return 1;
  }
  // A new word: the memory moves up, but nothing is pushed past its end
  // into the hot words behind it.
  const std::size_t moved = std::min(kEnglishWordSpan, kSentenceMemorySize - entry);
  std::memmove(memory + entry, memory, moved);
  std::memcpy(memory, text.data(), length);
  memory[length] = ' ';
  return 1;
}

// Where the sentence region's characters end. The region is a few hundred
// kilobytes, mostly unused zeros behind the remembered sentences and the
// loaded texts; a walk that knows where the last possible character stands
// stops there instead of passing the zeros on every key.
#include <algorithm>
#include <cstring>

#include "common/block_writes.h"
#include "common/snapshots.h"
#include "ime/engine/freeform/internal.h"

namespace freeform {

namespace {

// One past the last byte of 0x80 or more in [from, end); `from` when there
// is none. Whole words at a time through the zeros.
std::size_t past_last_high_byte(const unsigned char* text, std::size_t from, std::size_t end) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  std::size_t i = end;
  while (i >= from + 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i - 8, sizeof word);
    if (word & kHighBits) break;
    i -= 8;
  }
  while (i > from && text[i - 1] < 0x80) --i;
  return i;
}

// The texts behind the memory change only when they are loaded, which
// article_texts_version counts; their last high byte is kept until then.
struct TextsEnd {
  const char* region = nullptr;
  std::size_t end = 0;
  std::uint64_t version = UINT64_MAX;
  std::size_t past_last = 0;
};

}  // namespace

std::size_t characters_end(const SentenceScan& scan) {
  if (scan.end <= kSentenceMemorySize) return scan.end;
  static TextsEnd texts;
  const std::uint64_t version = article_texts_version();
  if (texts.region != scan.text || texts.end != scan.end || texts.version != version) {
    texts = TextsEnd{scan.text, scan.end, version,
                     past_last_high_byte(reinterpret_cast<const unsigned char*>(scan.text), kSentenceMemorySize,
                                         scan.end)};
  }
  // A character begins at a byte of 0x80 or more and needs the byte after
  // it: none begins past the last such byte. Without one in the texts, a
  // character of the memory may still end on the texts' first byte.
  const std::size_t last = texts.past_last > kSentenceMemorySize ? texts.past_last : kSentenceMemorySize;
  return std::min(scan.end, last + 1);
}

}  // namespace freeform

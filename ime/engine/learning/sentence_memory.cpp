/*
 * Gathers commits in yjtjq until an end mark or the length closes the sentence, then keeps it in
 * the memory, where yjtj1 moves a matching sentence to the front or inserts a new one. yjtj runs
 * the steps in order: cut the end mark, append, take the last characters as yjend for lmyj, and
 * only then flush, because flushing empties yjtjq. Sentences are found again by their bytes and
 * bounded by bytes of 0x20 or less, so a move has to carry one separator along. Deletion closes
 * the gap and zeroes the end.
 */
#include "ime/engine/learning/sentence_memory.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/datablock_layout.h"
#include "common/settings.h"
#include "ime/engine/composition.h"
#include "ime/engine/learning/article_usage.h"
#include "ime/engine/learning/gb_chars.h"
#include "ime/engine/learning/learning_state.h"
#include "ime/engine/learning/prediction.h"

char yjend[kYjendSize] = {};

namespace {

constexpr std::size_t kYjendChars = 5;

char* memory_of(char* block) { return block + lmmem0.sentmem_off; }

bool is_ascii_end(unsigned char c) { return c == ',' || c == '?' || c == '!' || c == ';' || c == ' '; }

bool is_gb_end(std::uint16_t c) {
  static constexpr std::uint16_t kEnds[] = {gb_code(0xA1, 0xA1), gb_code(0xA1, 0xA3), gb_code(0xA3, 0xAC),
                                            gb_code(0xA3, 0xBB), gb_code(0xA3, 0xA1), gb_code(0xA3, 0xBF)};
  for (std::uint16_t e : kEnds)
    if (c == e) return true;
  return false;
}

// Cuts a sentence end mark off the text; true when there was one.
bool cut_end_mark(std::string& text) {
  if (text.empty()) return false;
  const std::size_t last = learning::tail_start(text.data(), text.size(), 1);
  if (text.size() - last == 2 && is_gb_end(learning::pair_at(text.data(), last))) {
    text.resize(last);
    return true;
  }
  if (is_ascii_end(static_cast<unsigned char>(text.back())) && text.size() - last == 1) {
    text.pop_back();
    return true;
  }
  return false;
}

// The first position below `span` on a character boundary where the bytes
// of `what` occur; npos when none.
std::size_t find_on_boundary(const char* memory, std::size_t span, std::string_view what) {
  if (what.empty()) return std::string_view::npos;
  // Steps by whole characters, since a trail byte followed by the next lead byte could otherwise
  // pass for a character.
  for (std::size_t p = 0; p < span; p += learning::char_len(memory, p, kSentenceMemorySize)) {
    if (p + what.size() > kSentenceMemorySize) break;
    if (memory[p] == what[0] && std::memcmp(memory + p, what.data(), what.size()) == 0) return p;
  }
  return std::string_view::npos;
}

// The stored sentence around position p: from the byte after the separator
// before p (or 0) to the byte before the next byte of 0x20 or less.
void sentence_around(const char* memory, std::size_t p, std::size_t& start, std::size_t& end) {
  start = p;
  while (start > 0 && learning::byte_at(memory, start - 1) > 0x20) --start;
  end = p;
  while (end < kSentenceMemorySize && learning::byte_at(memory, end) > 0x20) ++end;
}

void flush_gathered(char* block) {
  const std::string sentence(yjtjq, strnlen(yjtjq, sizeof yjtjq));
  // yjsjsy0 gets the text whatever its length; the memory takes it only from three two-byte
  // characters on.
  yjsjsy0(sentence.c_str(), block);
  if (szsj1.learning_off != 1 && sentence.size() >= kSentenceMinStored) yjtj1(sentence.c_str(), block);
  std::memset(yjtjq, 0, sizeof yjtjq);
}

}  // namespace

int getyjkjscd(int flag) {
  const int setting = szsj1.sentence_search_span;
  const int c = setting >= 1 && setting <= 10 ? 10 * setting : 50;
  // With the setting at 5, 50 * 57328 / 100 + 8192 gives 36856. The largest setting gives 65520,
  // which stays below the 65536 bytes of the memory, so yjtj1 may write a byte at the span.
  if (flag == 0) return c * 57328 / 100 + 8192;
  switch (c) {
    case 10: return 8192;
    case 20: return 20480;
    case 30: return 36864;
    default: break;
  }
  // From 40 on the whole memory is searched, plus that share of what lies behind it: 50 with
  // 200000 bytes behind gives 165536.
  const long long corpus = lmmem0.sentmem_len > kSentenceMemorySize ? lmmem0.sentmem_len - kSentenceMemorySize : 0;
  return static_cast<int>(c * corpus / 100 + static_cast<long long>(kSentenceMemorySize));
}

void yjtj(const char* text, char* out, std::uint8_t predict, char* block) {
  if (!text || !block) return;
  // One byte more than allowed is measured, so an overlong commit shows as such without being read
  // to its end.
  const std::size_t length = strnlen(text, kGatherMaxCommit + 1);
  if (length > kGatherMaxCommit || skna > 1) return;
  std::string copy(text, length);
  std::memset(yjend, 0, sizeof yjend);
  const bool ended = cut_end_mark(copy);

  // The gathered sentence never outgrows its buffer: what is there is
  // stored first when the new text would not fit behind it.
  std::size_t have = strnlen(yjtjq, sizeof yjtjq);
  if (have + copy.size() + 1 > sizeof yjtjq) {
    flush_gathered(block);
    have = 0;
  }
  std::memcpy(yjtjq + have, copy.data(), copy.size());
  yjtjq[have + copy.size()] = '\0';
  have += copy.size();

  if (!ended) {
    // The key comes from everything gathered, so a one-character commit still has the characters
    // before it.
    const std::size_t from = learning::tail_start(yjtjq, have, kYjendChars);
    const std::size_t n = std::min(have - from, sizeof yjend - 1);
    std::memcpy(yjend, yjtjq + from, n);
    yjend[n] = '\0';
    lmyj(yjend, out, predict, block);
  }
  if (have > kGatherFlushAt || ended) flush_gathered(block);
  // Privacy: what is typed still predicts, but nothing of it stays
  // gathered, or it would be stored with the sentence that ends after
  // privacy is turned off.
  if (learning_paused()) std::memset(yjtjq, 0, sizeof yjtjq);
}

void yjtj1(const char* sentence, char* block) {
  if (!sentence || !block || learning_paused()) return;
  char* memory = memory_of(block);
  const std::string_view text(sentence, strnlen(sentence, kYjtjqSize));
  const std::size_t length = text.size();
  const std::size_t span = static_cast<std::size_t>(getyjkjscd(0));
  if (length == 0 || length + 2 > span) return;

  const std::size_t p = find_on_boundary(memory, span, text);
  if (p != std::string_view::npos) {
    std::size_t start = 0;
    std::size_t end = 0;
    sentence_around(memory, p, start, end);
    const std::size_t stored = end - start;
    // While yjdhbz1 is set, only a stored sentence of exactly the same length moves; otherwise a
    // longer one containing the text moves whole.
    if (!(yjdhbz1 != 0 && stored != length) && stored + 1 <= kSentenceMemorySize) {
      yjdhbz1 = 0;
      const std::string kept(memory + start, stored);
      // With start 20 and a 10-byte sentence, bytes 0 to 19 move to 11 to 30, over the old copy
      // and its separator.
      std::memmove(memory + stored + 1, memory, start);
      std::memcpy(memory, kept.data(), stored);
      memory[stored] = ' ';
      return;
    }
  }
  yjdhbz1 = 0;
  std::memmove(memory + length + 1, memory, span - length + 1);
  memory[span] = '\0';
  std::memcpy(memory, text.data(), length);
  memory[length] = ' ';
}

void delyj(const char* text, char* block) {
  if (!text || !block) return;
  char* memory = memory_of(block);
  const std::string_view what(text, strnlen(text, sizeof lumo.pred_tail));
  // The whole memory is searched here, not just the span of the setting.
  const std::size_t p = find_on_boundary(memory, kSentenceMemorySize, what);
  if (p == std::string_view::npos) return;
  std::size_t start = p;
  while (start > 0 && learning::byte_at(memory, start - 1) > 0x20) --start;
  std::size_t end = start;
  while (end < kSentenceMemorySize && end - start < kDeletedSentenceMax && learning::byte_at(memory, end) > 0x20)
    ++end;
  yjdhbz1 = 0;
  // One byte more than the sentence, its separator, goes too, unless the sentence reaches the
  // memory's end.
  const std::size_t gone = std::min(end - start + 1, kSentenceMemorySize - start);
  std::memmove(memory + start, memory + start + gone, kSentenceMemorySize - start - gone);
  std::memset(memory + kSentenceMemorySize - gone, 0, gone);
}

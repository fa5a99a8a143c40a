#include "ime/engine/selection_memory.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/order_learning.h"
#include "ime/engine/selection.h"

char sdxc[kSdxcSize] = {};

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr std::size_t kLineEndSize = 2;
constexpr std::uint8_t kIdle = 0;
constexpr std::uint8_t kChosen = 1;
constexpr std::uint8_t kWaiting = 2;
constexpr std::uint8_t kIntelligent = 0;
constexpr std::uint8_t kSimple = 1;

char* memo(char* block) { return block + lmmem0.memo_off; }

std::size_t record_length() { return strnlen(sdxc, kSdxcSize - 1); }

// Appends text to the record as far as it fits, on a character boundary:
// consecutive choices could otherwise run past the record.
void append_to_record(std::string_view text) {
  const std::size_t have = record_length();
  const std::size_t room = kSdxcSize - 1 - have;
  const std::size_t n = cut_on_char_boundary(text, std::min(room, text.size()));
  std::memcpy(sdxc + have, text.data(), n);
  sdxc[have + n] = '\0';
}

// Inserts line + CR LF at the front of a memory of `size` bytes (the
// bytes pushed past its end are lost).
void insert_line_front(char* memory, std::size_t size, std::string_view line) {
  const std::size_t n = std::min(line.size() + kLineEndSize, size);
  std::memmove(memory + n, memory, size - n);
  std::string text(line);
  text += kLineEnd;
  std::memcpy(memory, text.data(), n);
}

// Moves the bytes [from, to) to the front, shifting those before them.
void move_front(char* memory, std::size_t from, std::size_t to) {
  const std::string moved(memory + from, to - from);
  std::memmove(memory + moved.size(), memory, from);
  std::memcpy(memory, moved.data(), moved.size());
}

// The GB character starting `back` bytes before the end of the gathered
// sentence, 0 when the sentence is shorter.
std::string character_before_end(std::size_t back) {
  const std::size_t n = strnlen(yjtjq, kYjtjqSize);
  if (n < back) return {};
  const std::string c(yjtjq + n - back, 2);
  if (c[0] == '\0' || c[1] == '\0') return {};
  return c;
}

}  // namespace

void lmsdxc1(char* block) {
  if (learning_paused()) return;  // privacy: nothing typed is learned
  if (!block) return;
  const std::string record(sdxc, record_length());
  if (record.empty()) return;
  if (szsj1.word_choice == kIntelligent)
    insert_line_front(memo(block) + kSingleCharMemoryAt, kSingleCharMemorySize, record);
  char* memory = memo(block);
  const std::string_view all(memory, strnlen(memory, kSelectionMemorySize));
  const std::size_t at = all.find(record);
  if (at != std::string_view::npos) {
    // The record lies in a stored line: that line comes first instead.
    std::size_t begin = at;
    while (begin > 0 && all[begin - 1] != '\n') --begin;
    std::size_t end = all.find('\n', at);
    end = end == std::string_view::npos ? all.size() : end + 1;
    move_front(memory, begin, end);
  } else {
    insert_line_front(memory, kSelectionMemorySize, record);
  }
  memory[kSelectionMemorySize] = '\0';
}

void lmdhzcm(const char* text, char* block) {
  if (learning_paused()) return;  // privacy: nothing typed is learned
  if (!text || !block) return;
  char* memory = memo(block) + kSingleCharMemoryAt;
  const std::string_view wanted(text, strnlen(text, kSdxcSize));
  if (wanted.empty()) return;
  const std::string_view all(memory, kSingleCharMemorySize);
  std::size_t i = 0;
  while (i < all.size()) {
    std::size_t end = i;
    while (end < all.size() && static_cast<unsigned char>(all[end]) > 0x1F) ++end;
    if (end > i && all.substr(i, end - i) == wanted) {
      if (i <= 1) return;
      std::size_t line_end = std::min(end + kLineEndSize, all.size());
      move_front(memory, i, line_end);
      return;
    }
    i = end + 1;
    if (end < all.size() && all[end] == '\0') break;
  }
  insert_line_front(memory, kSingleCharMemorySize, wanted);
}

void lmsdxc(char* block) {
  if (learning_paused()) return;  // privacy: nothing typed is learned
  if (!block) return;
  const std::string text(lumo.out_text, strnlen(lumo.out_text, sizeof lumo.out_text));
  if (sdxcbz == kChosen) {
    if (endword != 0 && record_length() == 0) {
      append_to_record(character_before_end(6));
      append_to_record(character_before_end(4));
      const char last[2] = {static_cast<char>(endword & 0xFF), static_cast<char>(endword >> 8)};
      append_to_record(std::string_view(last, 2));
    }
    append_to_record(text);
    const bool shifted = cxtzbz == 1;
    if ((szsj1.word_choice == kSimple || shifted) && dhzword != 0) lmdhzcm(text.c_str(), block);
    if (szsj1.word_choice == kIntelligent || szsj1.word_choice == kSimple || shifted) lmcxtz(text.c_str(), 0, block);
    cxtzbz = 0;
    sdxcbz = kWaiting;
    return;
  }
  if (sdxcbz == kWaiting) {
    const std::size_t first = text.empty() ? 0 : (static_cast<unsigned char>(text[0]) > 0x80 ? 2 : 1);
    append_to_record(std::string_view(text).substr(0, std::min(first, text.size())));
    if (szsj1.pinyin_mode == 0) lmsdxc1(block);
    sdxc[0] = '\0';
    sdxcbz = kIdle;
  }
}

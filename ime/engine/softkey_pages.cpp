/*
 * Reads key characters, symbols and emoji from the soft-keyboard region of the data block, and
 * steps the page number that the paged kinds share. The lookups go through one bounds check, so a
 * missing or short region gives 0 instead of a stray read. A symbol takes two steps: its 16-bit
 * entry is read, then turned into text with the same offset, which decides the encoding.
 */
#include "ime/engine/softkey_pages.h"

#include <cstdio>
#include <cstring>

#include "common/common.h"
#include "ime/engine/composition.h"  // skna

namespace {

// The region must reach `offset + bytes`; a block without its layout yet
// has none.
const char* softkey_region(const char* block, std::size_t offset, std::size_t bytes) {
  if (!block || lmmem0.softkey_off == 0 || offset + bytes > lmmem0.softkey_len) return nullptr;
  return block + lmmem0.softkey_off + offset;
}

bool visible(unsigned value) { return value > 0x20; }

}  // namespace

int softkey_page_count(int page_kind) {
  if (page_kind == kPageEmoji) return kEmojiPageCount;
  if (page_kind == kPageShortTexts) return kShortTextPageCount;
  return kSymbolPageCount;
}

void adddelfuhym(int direction) {
  if (skna > kPageLetters) {
    const int count = softkey_page_count(skna);
    int page = szsj1.softkey_symbol_page;
    if (direction == 1) {
      // A number left by a longer kind also lands on 1: from short-text page 200, a step among 31
      // emoji pages gives 201, past the count.
      page = page + 1 > count ? 1 : page + 1;
    } else {
      page = page - 1 < 1 ? count : page - 1;
    }
    szsj1.softkey_symbol_page = static_cast<std::uint8_t>(page);
  }
  szsj1.state_marker = kMarkerChanged;
}

int getbqfhstr(int page, int index, char* out, char* block) {
  if (!out) return 0;
  std::memset(out, 0, kEmojiClearBytes);
  std::memset(out + kEmojiCodeAt, 0, kEmojiClearBytes);
  if (page < 1 || page > kEmojiPageCount) page = 1;
  if (index < 1 || index > kEmojiIndexMax) index = 1;
  // Pages lie 40 entries apart: page 1, index 1 is entry 12, at byte 2048, and index 41 is the
  // first emoji of page 2.
  const std::size_t at = kEmojiTableAt + 4 * static_cast<std::size_t>(40 * page + index - 29);
  const char* entry = softkey_region(block, at, 4);
  if (!entry) return 0;
  std::uint32_t code = 0;
  std::memcpy(&code, entry, sizeof code);
  if (code >= 1 && code <= 0xFFFE) {
    const auto unit = static_cast<std::uint16_t>(code);
    std::memcpy(out + kEmojiCodeAt, &unit, sizeof unit);
  } else {
    std::memcpy(out + kEmojiCodeAt, &code, sizeof code);
  }
  if (code != 0) unicode_to_utf8_one(code, out, kEmojiClearBytes);
  return static_cast<int>(code);
}

std::size_t symbol_entry_offset(int page, int position) {
  return kSoftKeySymbolsAt + kSoftKeySymbolPageSize * static_cast<std::size_t>(page - 1) +
         2 * static_cast<std::size_t>(position);
}

std::uint16_t symbol_entry(const char* block, int page, int position) {
  // Checked before the offset is computed, because page 0 would wrap around in the unsigned
  // arithmetic.
  if (page < 1 || page > kSymbolPageCount || position < 0 || position >= kSymbolKeys) return 0;
  const char* entry = softkey_region(block, symbol_entry_offset(page, position), 2);
  if (!entry) return 0;
  std::uint16_t value = 0;
  std::memcpy(&value, entry, sizeof value);
  return value;
}

std::string symbol_entry_text(std::uint16_t entry, std::size_t offset) {
  if (offset >= kSoftKeyUnicodeFrom) {
    char reference[16];
    std::snprintf(reference, sizeof reference, "&#%d;", entry);
    return reference;
  }
  std::string text;
  if (visible(entry & 0xFFu)) text += static_cast<char>(entry & 0xFF);
  // Above 0x20FF the high byte is at least 0x21, the same test as visible(): 0x0041 gives just
  // "A".
  if (entry > 0x20FF) text += static_cast<char>(entry >> 8);
  return text;
}

char softkey_key_character(const char* block, int position) {
  if (position < 0 || position >= static_cast<int>(kSoftKeyCount)) return 0;
  const char* key = softkey_region(block, static_cast<std::size_t>(position), 1);
  return key ? *key : 0;
}

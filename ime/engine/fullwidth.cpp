#include "ime/engine/fullwidth.h"

#include <cstddef>
#include <cstring>

#include "common/datablock.h"
#include "common/datablock_layout.h"
#include "common/settings.h"
#include "ime/engine/window_seam.h"

namespace {

constexpr std::uint16_t kIdeographicSpace = 0xA1A1;  // GB A1 A1, low byte first
constexpr std::uint8_t kFullwidthLead = 0xA3;

// The symbol table: 1280 bytes of 16-bit entries, lead byte low. Entries of
// 0x9FFF or less end the symbols (every symbol's trail byte is 0xA0 or more).
constexpr std::size_t kSymbolTableSize = 1280;
constexpr std::uint16_t kSymbolTableEnd = 0x9FFF;
// Room the candidate buffer gives: the page is at most ten items of four
// bytes, far below it, but the limit keeps the loop honest.
constexpr std::size_t kCandidateBufferSize = 7600;

}  // namespace

std::uint16_t fullwidth_form(std::uint8_t key) {
  if (key == ' ') return kIdeographicSpace;
  if (key < 0x21 || key > 0x7E) return 0;
  return static_cast<std::uint16_t>(kFullwidthLead | ((key + 0x80) << 8));
}

int symbol_page_size() {
  // The status bar shows the candidates inline in styles 0 and 1, so a
  // narrow bar takes fewer symbols.
  if (szsj1.window_style <= 1 && xStatusWi <= 509) return 6;
  return 10;
}

int lmfh1(int page, char* block) {
  if (!hzcbuf) return 0;
  hzcbuf[0] = '\0';
  if (!block || page < 0) return 0;
  const std::size_t per_page = static_cast<std::size_t>(symbol_page_size());
  // The table may be shorter than its area when the layout gave it less.
  const std::size_t table_size = lmmem0.symtab_len < kSymbolTableSize ? lmmem0.symtab_len : kSymbolTableSize;
  const auto* table = reinterpret_cast<const unsigned char*>(block + lmmem0.symtab_off);

  std::size_t p = static_cast<std::size_t>(page) * per_page * 2;
  std::size_t used = 0;
  int count = 0;
  for (std::size_t slot = 0; slot < per_page && p + 1 < table_size; ++slot, p += 2) {
    const unsigned char lead = table[p];
    const unsigned char trail = table[p + 1];
    if (static_cast<std::uint16_t>(lead | (trail << 8)) <= kSymbolTableEnd) break;
    // A lead byte below 0x81 would not make a GB character; such an entry
    // would show as two stray bytes, so its place stays empty (the pages
    // keep their fixed starts).
    if (lead < 0x81) continue;
    if (used + 5 > kCandidateBufferSize) break;
    hzcbuf[used++] = '0';
    hzcbuf[used++] = static_cast<char>(lead);
    hzcbuf[used++] = static_cast<char>(trail);
    hzcbuf[used++] = ' ';
    ++count;
  }
  hzcbuf[used] = '\0';
  return count;
}

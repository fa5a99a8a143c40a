#include "common/data_places.h"

#include "common/datablock_layout.h"
#include "common/phrase_list.h"

namespace {

std::uint32_t length_word_offset() { return lmmem0.autocz_off + kAutoPhraseLengthOff; }

}  // namespace

void set_auto_phrase_length(char* base, std::uint32_t length) {
  // Only the low word of the 64-bit value is written, and the byte after it
  // cleared: its upper bytes would reach the guard byte at +0xFFFF and the
  // article index behind it.
  auto* at = reinterpret_cast<unsigned char*>(base + length_word_offset());
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(length >> (8 * i));
  at[4] = 0;
}

std::uint32_t auto_phrase_length(const char* base) {
  const auto* at = reinterpret_cast<const unsigned char*>(base + length_word_offset());
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

std::uint32_t auto_phrase_extent(const char* base) {
  const char* list = base + lmmem0.autocz_off;
  return static_cast<std::uint32_t>(phrase_list_extent(std::string_view(list, kAutoPhraseMax)));
}

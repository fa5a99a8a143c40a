// The semicolon state of Pinyin mode: characters by strokes typed as letters
// (h s p d z, with u, n, l and v as second names) or by the first two letters
// of their Wubi code ("lmhzbs.zvd": two bytes per GBK position, each byte +
// 0x40 a code letter).
#include <cstring>
#include <string>
#include <string_view>

#include "common/datablock.h"
#include "common/datablock_layout.h"
#include "common/gbindex.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/digits/digit_input.h"
#include "ime/engine/digits/digit_keys.h"
#include "ime/engine/digits/strokes.h"

namespace {

constexpr std::size_t kGridBytes = 2 * static_cast<std::size_t>(kGbkIndexCount);
constexpr unsigned char kCodeLetterBase = 0x40;

// The stroke digit of a stroke letter, 0 when the letter is none. 'o' is
// stroke 0: no further stroke.
char stroke_of(char letter) {
  switch (letter) {
    case 'h': return '1';
    case 's': case 'u': return '2';
    case 'p': return '3';
    case 'd': case 'n': case 'l': return '4';
    case 'z': case 'v': return '5';
    case 'o': return '0';
    default: return 0;
  }
}

// Whether the keys are the first one or two letters of the character's code.
bool dhzbs(std::uint16_t code, std::string_view keys, const char* codes) {
  if (!codes || keys.empty() || keys.size() > 2) return false;
  const int index = gbk_index(gb_lead(code), gb_trail(code));
  if (index < 0) return false;
  const auto* entry = reinterpret_cast<const unsigned char*>(codes) + 2 * static_cast<std::size_t>(index);
  if (entry[0] == 0) return false;
  if (keys[0] != static_cast<char>(entry[0] + kCodeLetterBase)) return false;
  return keys.size() == 1 || keys[1] == static_cast<char>(entry[1] + kCodeLetterBase);
}

}  // namespace

std::string bhcodezh(std::string_view keys) {
  std::string strokes;
  for (char key : keys) {
    const char stroke = stroke_of(key);
    if (!stroke) return {};
    strokes += stroke;
  }
  return strokes;
}

int dhzpybh0(char* block, LMMEM* layout) {
  const std::string_view keys = digits::typed_keys();
  if (keys.empty() || !block || !layout || !hzcbuf) return 0;
  const std::size_t held = candidate_text_length();
  if (held > 0 && hzcbuf[held - 1] != ' ') append_candidate_text(" ", kCandidateBufferSize);

  const std::string strokes = bhcodezh(keys);
  const char* stroke_table = layout->gbkbh_len >= kGridBytes ? block + layout->gbkbh_off : nullptr;
  const char* codes = layout->twocode_len >= kGridBytes ? block + layout->twocode_off : nullptr;
  auto matches = [&](std::uint16_t code) {
    if (!strokes.empty() && stroke_table && dhzwbh(code, strokes.c_str(), stroke_table)) return true;
    return dhzbs(code, keys, codes);
  };

  struct List {
    std::uint32_t offset;
    std::uint32_t length;
    bool skip_shown;  // leave out characters the buffer already offers
  };
  const List lists[] = {{layout->gbchars_off, layout->gbchars_len, true},
                        {layout->gbkchars_off, layout->gbkchars_len, false}};
  int added = 0;
  for (const List& list : lists) {
    const char* characters = block + list.offset;
    for (std::uint32_t at = 0; at + 1 < list.length; at += 2) {
      if (candidate_text_length() > kWubiFillMark) return added;
      std::uint16_t code;
      std::memcpy(&code, characters + at, sizeof code);
      if (!matches(code)) continue;
      const std::string_view character(characters + at, 2);
      if (list.skip_shown && has_candidate(character)) continue;
      if (!add_candidate(character, {}, kCandidateBufferSize)) return added;
      ++added;
    }
  }
  return added;
}

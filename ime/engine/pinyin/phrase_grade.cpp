#include "ime/engine/pinyin/phrase_grade.h"

#include <cstring>

#include "ime/engine/composition.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/pinyin_state.h"

namespace {

// The typed code string: inkey1 bytes of inbuf1, never past its end.
std::size_t typed_length() {
  const std::size_t used = strnlen(inbuf1, kInbuf1Size - 1);
  return inkey1 > 0 ? std::min<std::size_t>(static_cast<std::size_t>(inkey1), used) : 0;
}

// Whether syllable k (1-based) of the typed codes has its final typed.
bool final_typed(int k) {
  const std::size_t at = static_cast<std::size_t>(2 * k - 1);
  return at < typed_length() && inbuf1[at] != kWildcard;
}

}  // namespace

std::uint16_t cz23px(int n, int chars) {
  if (n != lumo.key_count || n < 3 || n > 6) return 0;
  switch (chars) {
    case 2:
      if (n == 3) return final_typed(1) ? 0 : 256;
      return n == 4 ? 768 : 0;
    case 3:
      if (n == 4) return final_typed(3) ? 304 : 256;
      if (n == 5) return final_typed(3) ? 416 : 352;
      return n == 6 ? 640 : 0;
    case 4:
      if (n == 5) return final_typed(4) ? 416 : 256;
      if (n == 6) return final_typed(4) ? 560 : 416;
      return 0;
    default:
      return 0;
  }
}

std::uint16_t getczdj(int n, int chars, int matched, std::uint16_t w, int recent) {
  // Only the typed code string counts, however many keys n says.
  const std::size_t span = std::min<std::size_t>(n > 0 ? 2 * static_cast<std::size_t>(n) : 0, typed_length());
  std::uint16_t letters = 0;
  for (std::size_t i = 0; i < span; ++i)
    if (inbuf1[i] != kWildcard) ++letters;
  std::uint16_t g = w;
  if (recent > 0) g = static_cast<std::uint16_t>(g + 500);
  g = static_cast<std::uint16_t>(g + 6 * letters + 1000 + 4 * (n - chars) + cz23px(n, chars));
  if (g > kGradeCap) g = kGradeCap;
  if (matched == inkey1 / 2) {
    g = static_cast<std::uint16_t>(g + 1000 * letters);
  } else {
    g = static_cast<std::uint16_t>(g / 50 + 100 * chars);
    if (g > 1000) g = 1000;
  }
  return g == 0 ? 1 : g;
}

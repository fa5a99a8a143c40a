#include "ime/engine/learning/gb_chars.h"

#include <vector>

namespace learning {

bool is_sentence_mark(std::uint16_t c, int mode) {
  // 。，；？！　、 and “”《》、, as GB numbers.
  static constexpr std::uint16_t kMode0[] = {gb_code(0xA1, 0xA3), gb_code(0xA3, 0xAC), gb_code(0xA3, 0xBB),
                                             gb_code(0xA3, 0xBF), gb_code(0xA3, 0xA1), gb_code(0xA1, 0xA1),
                                             gb_code(0xA1, 0xA2)};
  static constexpr std::uint16_t kMode1[] = {gb_code(0xA1, 0xB0), gb_code(0xA1, 0xB1), gb_code(0xA1, 0xB6),
                                             gb_code(0xA1, 0xB7), gb_code(0xA1, 0xA2)};
  if (mode == 0) {
    for (std::uint16_t m : kMode0)
      if (c == m) return true;
    return false;
  }
  for (std::uint16_t m : kMode1)
    if (c == m) return true;
  return false;
}

std::size_t tail_start(const char* text, std::size_t length, std::size_t count) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < length; i += char_len(text, i, length)) starts.push_back(i);
  if (starts.size() <= count) return 0;
  return starts[starts.size() - count];
}

}  // namespace learning

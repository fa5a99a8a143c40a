/*
 * Converts two sets of marks from UTF-8 to GB codes on first use and keeps them, with a bitmap of
 * their low bytes, for the life of the program.
 */
#include "ime/engine/pinyin/punctuation_sets.h"

#include <string>

#include "common/encoding.h"
#include "common/gbindex.h"

namespace {

void add_marks(const char* utf8, PunctuationMarks& marks, int set) {
  const std::string gb = utf8_to_gb(utf8);
  for (std::size_t i = 0; i + 1 < gb.size() && marks.count[set] < PunctuationMarks::kMax; i += 2) {
    const std::uint16_t c = gb_code(static_cast<unsigned char>(gb[i]), static_cast<unsigned char>(gb[i + 1]));
    marks.codes[set][marks.count[set]++] = c;
    // The bitmap is shared by both sets, so a set bit only means the code may be a mark. ， (A3 AC,
    // lead byte low) has low byte 163 and sets bit 35 of word 2.
    const unsigned low = c & 0xFFu;
    marks.low_bytes[low >> 6] |= std::uint64_t{1} << (low & 63);
  }
}

}  // namespace

const PunctuationMarks& punctuation_marks() {
  // Converted once: the GB codes of these marks never change.
  static const PunctuationMarks kMarks = [] {
    PunctuationMarks marks;
    add_marks("。，；？！\u3000、", marks, 0);
    add_marks("“”《》、、、", marks, 1);
    return marks;
  }();
  return kMarks;
}

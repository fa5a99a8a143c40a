#include "ime/engine/pinyin/punctuation_sets.h"

#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/gbindex.h"

namespace {

std::vector<std::uint16_t> gb_codes(const char* utf8) {
  const std::string gb = utf8_to_gb(utf8);
  std::vector<std::uint16_t> codes;
  for (std::size_t i = 0; i + 1 < gb.size(); i += 2)
    codes.push_back(gb_code(static_cast<unsigned char>(gb[i]), static_cast<unsigned char>(gb[i + 1])));
  return codes;
}

}  // namespace

int isbdfh(std::uint16_t character, int set) {
  // Converted once: the GB codes of these marks never change.
  static const std::vector<std::uint16_t> kSentenceMarks = gb_codes("。，；？！\u3000、");
  static const std::vector<std::uint16_t> kQuoteMarks = gb_codes("“”《》、、、");
  for (std::uint16_t c : set == 0 ? kSentenceMarks : kQuoteMarks)
    if (c == character) return 1;
  return 0;
}

#include "ime/engine/digits/character_tables.h"

#include "common/encoding.h"

namespace digits {


CharacterTable::CharacterTable(std::string_view utf8) : gb_(utf8_to_gb(utf8)) {}

std::string_view CharacterTable::at(std::size_t n) const {
  if (2 * n + 2 > gb_.size()) return {};
  return std::string_view(gb_).substr(2 * n, 2);
}

// Units are numbered from 1; position 0 of these tables is a blank that
// stands for "no unit" and is never used.
const CharacterTable& ordinary_digits() {
  static const CharacterTable table("○一二三四五六七八九");
  return table;
}
const CharacterTable& capital_digits() {
  static const CharacterTable table("零壹贰叁肆伍陆柒捌玖");
  return table;
}
const CharacterTable& capital_units() {
  static const CharacterTable table("　拾佰仟万拾佰仟亿拾佰仟万");
  return table;
}
const CharacterTable& ordinary_units() {
  static const CharacterTable table("　十百千万十百千亿十百千万");
  return table;
}
const CharacterTable& money_words() {
  static const CharacterTable table("元角分整");
  return table;
}
const CharacterTable& date_words() {
  static const CharacterTable table("○一二三四五六七八九年月日十");
  return table;
}

}  // namespace digits

// The character tables of the digit input, in GB.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace digits {

// A table of GB characters: position n is bytes 2n and 2n + 1.
class CharacterTable {
 public:
  explicit CharacterTable(std::string_view utf8);
  // The character at position n (empty past the end of the table).
  std::string_view at(std::size_t n) const;
  // The character of a digit key '0'..'9'.
  std::string_view digit(char key) const { return at(static_cast<std::size_t>(key - '0')); }

 private:
  std::string gb_;
};

const CharacterTable& ordinary_digits();  // ○一二三四五六七八九
const CharacterTable& capital_digits();   // 零壹贰叁肆伍陆柒捌玖
// Units of the positions u = 1..12 (a digit with u digits after it): at(u).
const CharacterTable& capital_units();   // 拾佰仟万拾佰仟亿拾佰仟万
const CharacterTable& ordinary_units();  // 十百千万十百千亿十百千万
const CharacterTable& money_words();     // 元角分整
const CharacterTable& date_words();      // ○一二三四五六七八九年月日十

// Positions of the money and date words.
enum MoneyWord : std::size_t { kYuan = 0, kJiao = 1, kFen = 2, kZheng = 3 };
enum DateWord : std::size_t { kYear = 10, kMonth = 11, kDay = 12, kTen = 13 };

// The longest number the unit tables cover: twelve units above the last digit.
inline constexpr std::size_t kMaxNumberDigits = 13;

}  // namespace digits

#include "ime/engine/digits/numerals.h"

#include <string>

#include "ime/engine/candidate_list.h"
#include "ime/engine/digits/character_tables.h"
#include "ime/engine/digits/digit_keys.h"

using digits::CharacterTable;

namespace {

struct NumeralSet {
  const CharacterTable& digits;
  const CharacterTable& units;
};

NumeralSet capital() { return {digits::capital_digits(), digits::capital_units()}; }
NumeralSet ordinary() { return {digits::ordinary_digits(), digits::ordinary_units()}; }

constexpr std::size_t kWan = 4;  // 万 at a run of zeros
constexpr std::size_t kYi = 8;   // 亿 at a run of zeros
// Zeros seen since the last non-zero digit after which the 万 of a zero
// position is left out (100000000 reads 一亿, not 一亿万).
constexpr int kMaxZerosBeforeWan = 3;

// The positional form of a number without leading zeros of at most
// kMaxNumberDigits digits: each digit with the unit of the number of digits
// after it; a run of zeros reads as one zero before the next digit, and
// keeps 万 and 亿 where they close a group.
std::string positional(std::string_view number, const NumeralSet& set) {
  std::string out;
  int zeros = 0;
  for (std::size_t i = 0; i < number.size(); ++i) {
    const std::size_t u = number.size() - 1 - i;
    if (number[i] == '0') {
      ++zeros;
      if (u == kWan && zeros <= kMaxZerosBeforeWan) out += set.units.at(kWan);
      if (u == kYi) out += set.units.at(kYi);
      continue;
    }
    if (zeros > 0) {
      out += set.digits.digit('0');
      zeros = 0;
    }
    out += set.digits.digit(number[i]);
    if (u > 0) out += set.units.at(u);
  }
  return out;
}

bool all_digits(std::string_view keys) {
  return !keys.empty() && digits::leading_digits(keys) == keys.size();
}

constexpr std::size_t kMaxReadDigits = 4;
constexpr std::size_t kMaxDecimals = 2;

}  // namespace

int szbuf1(std::string_view number) {
  if (!all_digits(number) || number.size() > kMaxReadDigits) return 0;
  std::string reading;
  for (char d : number) reading += digits::ordinary_digits().digit(d);
  clear_candidates();
  return digits::add_digit_candidate(reading) ? 1 : 0;
}

int szbuf2(std::string_view number) {
  if (!all_digits(number)) return 0;
  if (number[0] == '0') {
    if (number.size() != 1) return 0;
    return digits::add_digit_candidate(digits::capital_digits().digit('0')) ? 1 : 0;
  }
  if (number.size() > digits::kMaxNumberDigits) return 0;
  int count = 0;
  // Ten to nineteen also read without the leading one: 拾贰, 十二.
  const bool teen = number.size() == 2 && number[0] == '1';
  const NumeralSet sets[] = {capital(), ordinary()};
  // One digit reads in capital characters only (伍).
  const std::size_t passes = number.size() == 1 ? 1 : 2;
  for (std::size_t p = 0; p < passes; ++p) {
    const NumeralSet& set = sets[p];
    count += digits::add_digit_candidate(positional(number, set)) ? 1 : 0;
    if (teen) {
      std::string short_form(set.units.at(1));
      if (number[1] != '0') short_form += set.digits.digit(number[1]);
      count += digits::add_digit_candidate(short_form) ? 1 : 0;
    }
  }
  return count;
}

int szbuf3(std::string_view keys) {
  const std::size_t dot = keys.find('.');
  if (dot == std::string_view::npos) return 0;
  const std::string_view integer = keys.substr(0, dot);
  const std::string_view decimals = keys.substr(dot + 1);
  if (!all_digits(integer) || decimals.size() > kMaxDecimals) return 0;
  if (digits::leading_digits(decimals) != decimals.size()) return 0;
  // "0." and a decimal is an amount below one yuan; any other leading zero
  // is no amount.
  const bool has_integer = integer[0] != '0';
  if (!has_integer && (integer.size() != 1 || decimals.empty())) return 0;
  if (integer.size() > digits::kMaxNumberDigits) return 0;

  const CharacterTable& cap = digits::capital_digits();
  const CharacterTable& words = digits::money_words();
  std::string amount;
  if (has_integer) {
    amount = positional(integer, capital());
    amount += words.at(digits::kYuan);
  }
  const char d1 = decimals.size() > 0 ? decimals[0] : '\0';
  const char d2 = decimals.size() > 1 ? decimals[1] : '\0';
  const bool fen = d2 != '\0' && d2 != '0';
  if (d1 != '\0' && d1 != '0') {
    amount += cap.digit(d1);
    amount += words.at(digits::kJiao);
  } else if (d1 == '0' && has_integer && fen) {
    // A zero jiao is read only between yuan and fen: 壹拾贰元零伍分, but 壹拾元整.
    amount += cap.digit('0');
  }
  if (fen) {
    amount += cap.digit(d2);
    amount += words.at(digits::kFen);
  } else {
    amount += words.at(digits::kZheng);
  }
  // An amount of nothing at all ("0.0", "0.00") is zero yuan, not a bare 整.
  if (!has_integer && d1 == '0' && !fen) {
    amount = cap.digit('0');
    amount += words.at(digits::kYuan);
    amount += words.at(digits::kZheng);
  }
  return digits::add_digit_candidate(amount) ? 1 : 0;
}

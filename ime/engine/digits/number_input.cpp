// The number converter and its entries for the key dispatcher and the
// Pinyin driver.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/datablock.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/digits/dates.h"
#include "ime/engine/digits/digit_input.h"
#include "ime/engine/digits/digit_keys.h"
#include "ime/engine/digits/numerals.h"
#include "ime/engine/digits/strokes.h"
#include "ime/engine/shared_state.h"

using digits::is_digit;
using digits::typed_keys;

namespace {

// What the typed keys are, for the converter.
enum KeyClass {
  kNotNumber = 0,
  kNumber = 1,     // digits only
  kAmount = 2,     // digits, '.', at most two decimals
  kDate = 4,       // two or four digits and a year separator
  kMonthDay = 5,   // digits followed by other keys
};

// At most this many keys from the '.' on make an amount: the '.' and two
// decimals.
constexpr std::size_t kAmountTail = 3;
// Digit keys the Pinyin driver hands to the digit input.
constexpr std::size_t kPinyinDigitKeysMax = 13;

int szbuf0(std::string_view keys) {
  if (keys.empty()) return kNotNumber;
  const std::size_t i = digits::leading_digits(keys);
  if (i == keys.size()) return kNumber;
  if (i > 0 && keys[i] == '.' && keys.size() < i + 1 + kAmountTail) {
    const bool letters = std::any_of(keys.begin() + i + 1, keys.end(), [](char c) { return c > '9'; });
    return letters ? kMonthDay : kAmount;
  }
  if ((i == 2 || i == 4) && (keys[i] == 'n' || keys[i] == '-' || keys[i] == '.')) return kDate;
  if (i > 0) return kMonthDay;
  return kNotNumber;
}

}  // namespace

int szbuf(char* block, LMMEM* /*layout*/) {
  if (!hzcbuf) return 0;
  const std::string_view keys = typed_keys();
  // The forms that start the buffer afresh run first; the others append.
  int n = 0;
  switch (szbuf0(keys)) {
    case kNumber:
      n = szbuf1(keys);
      n += szbuf2(keys);
      n += stroke_characters(block, keys);
      break;
    case kAmount:
      n = szbuf4(keys);
      n += szbuf3(keys);
      break;
    case kDate:
      n = szbuf4(keys);
      if (n == 0) n = szbuf6(keys);
      break;
    case kMonthDay:
      n = szbuf6(keys);
      break;
    default:
      break;
  }
  return n;
}

int timeFormat() {
  const LocalDate date = today();
  return (date.year % 100) * 10000 + date.month * 100 + date.day;
}

int szbuf5(char* /*block*/) {
  if (!hzcbuf || typed_keys() != "nyr") return 0;
  const LocalDate date = today();
  char keys[40];
  std::snprintf(keys, sizeof keys, "%dn%dy%d", date.year, date.month, date.day);
  const int n = szbuf4(keys);
  lumo.key_count = 3;
  return n;
}

int wbh(char* block, LMMEM* /*layout*/) {
  if (!hzcbuf) return 0;
  return stroke_characters(block, typed_keys());
}

int szwbhso(char* block, LMMEM* layout, PYINBUF* /*pyinbuf*/) {
  const std::string_view keys = typed_keys();
  if (keys.empty() || keys.size() > kPinyinDigitKeysMax || !hzcbuf) return 0;
  const std::size_t digit_count = digits::leading_digits(keys);
  if (digit_count == 0) return 0;
  const bool slash = digit_count < keys.size();
  if (slash && keys[digit_count] != '/') return 0;

  clear_candidates();
  szbz10 = 0;
  if (!slash && keys[0] != '0') {
    const int n = szbuf(block, layout);
    if (n > 0) szbz10 = 1;
    return n;
  }
  // A leading '0', or digits before '/': the digits are strokes. A lone "0"
  // lists the first common characters.
  const std::size_t from = keys[0] == '0' ? 1 : 0;
  const int n = stroke_characters(block, keys.substr(from, digit_count - from));
  if (n > 0 && !slash) szbz10 = 1;
  return n;
}

int pyxsdout(std::uint16_t key, char* block, LMMEM* layout) {
  const std::string_view keys = typed_keys();
  if (keys.empty() || keys[0] == '.' || !hzcbuf) return 0;
  if (!is_digit(static_cast<char>(key)) && key != '.') return 0;
  const bool only_number_keys =
      std::all_of(keys.begin(), keys.end(), [](char c) { return is_digit(c) || c == '.'; });
  if (!only_number_keys) return 0;
  if (keys.find('.') == std::string_view::npos && key != '.') return 0;
  if (keys.size() + 1 > kDigitKeysMax) return 0;

  const std::size_t at = keys.size();
  lumo.keys[at] = static_cast<char>(key);
  lumo.keys[at + 1] = '\0';
  lumo.key_count = static_cast<std::int64_t>(at + 1);
  pygbwz = static_cast<std::int32_t>(lumo.key_count);

  if (const int n = szbuf(block, layout)) return n;
  // Keys that read as no amount are offered as they are typed.
  clear_candidates();
  const std::string item = "0" + std::string(typed_keys());
  if (!append_candidate_text(item, kCandidateBufferSize)) return 0;
  ++hzcs;
  return 1;
}

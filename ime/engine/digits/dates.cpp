/*
 * Turns date keys into GB candidates. szbuf4 runs a DateReader over the keys, which builds the
 * numeral and the digit form in one pass from left to right, and then offers both in the order the
 * setting asks for. szbuf6 parses the month-day form on its own and checks the values as numbers.
 */
#include "ime/engine/digits/dates.h"

#include <cstring>
#include <string>

#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/digits/character_tables.h"
#include "ime/engine/digits/digit_keys.h"

using digits::is_digit;

namespace {

// strchr also finds the terminating NUL, so without the first test the '\0' that key() gives past
// the end would count as a separator.
bool one_of(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

constexpr char kYearEnds[] = "n.-";
constexpr char kMonthEnds[] = "y.-";
constexpr char kDayEnd = 'r';

// Reads year, month and day keys into the numeral form and the digit form.
class DateReader {
 public:
  // Only a view is kept, so the caller's keys must outlive the reader.
  explicit DateReader(std::string_view keys) : keys_(keys) {}

  // Month and day may be missing: "2026n" reads as a year alone. The order is fixed because each
  // part starts where the previous one left at_. After a failure the two strings may hold partial
  // text.
  bool read() { return year() && (done() || month()) && (done() || day()); }

  std::string numeral;
  std::string digit_form;

 private:
  bool done() const { return at_ >= keys_.size(); }
  char key(std::size_t ahead = 0) const { return at_ + ahead < keys_.size() ? keys_[at_ + ahead] : '\0'; }
  std::size_t keys_left() const { return keys_.size() - at_; }

  void numeral_digit(char d) { numeral += digits::date_words().digit(d); }
  void word(digits::DateWord w) {
    numeral += digits::date_words().at(w);
    digit_form += digits::date_words().at(w);
  }

  // Two or four digits and a separator.
  bool year() {
    const std::size_t n = digits::leading_digits(keys_);
    // Bare "2026" fails here, since key(4) is '\0'.
    if ((n != 2 && n != 4) || !one_of(key(n), kYearEnds)) return false;
    for (std::size_t i = 0; i < n; ++i) numeral_digit(keys_[i]);
    digit_form.append(keys_.substr(0, n));
    word(digits::kYear);
    at_ = n + 1;
    return true;
  }

  // 1..9 or 10..12, then a separator or the end of the keys.
  bool month() {
    const char m = key();
    if (!is_digit(m) || m == '0') return false;
    // "12" gives 十二 and "10" just 十. In "13" the 1 is taken as the month, and the 3 then fails as
    // a separator.
    if (m == '1' && one_of(key(1), "012")) {
      numeral += digits::date_words().at(digits::kTen);
      if (key(1) != '0') numeral_digit(key(1));
      digit_form.append(keys_.substr(at_, 2));
      at_ += 2;
    } else {
      numeral_digit(m);
      digit_form += m;
      at_ += 1;
    }
    if (!done()) {
      if (!one_of(key(), kMonthEnds)) return false;
      ++at_;
    }
    word(digits::kMonth);
    return true;
  }

  // 1..9, or 10..31, optionally closed by 'r'.
  bool day() {
    const char d = key();
    if (!is_digit(d) || d == '0') return false;
    // A single digit, alone or closed by 'r' (2026n12y5r reads as the 5th).
    if (keys_left() == 1 || (keys_left() == 2 && key(1) == kDayEnd)) {
      numeral_digit(d);
      digit_form += d;
      word(digits::kDay);
      return true;
    }
    const char d2 = key(1);
    if (!one_of(d, "123") || keys_left() > 3 || !is_digit(d2)) return false;
    if (keys_left() == 3 && key(2) != kDayEnd) return false;
    // Of the thirties only 30 and 31 pass.
    if (d == '3' && d2 != '0' && d2 != '1') return false;
    // The tens digit is spoken from 2 up: 15 is 十五, 20 is 二十, 31 is 三十一.
    if (d != '1') numeral_digit(d);
    numeral += digits::date_words().at(digits::kTen);
    if (d2 != '0') numeral_digit(d2);
    digit_form += d;
    digit_form += d2;
    word(digits::kDay);
    return true;
  }

  std::string_view keys_;
  std::size_t at_ = 0;
};

// A number of at most three digits (more read as 1000, which no month or day
// is).
int small_number(std::string_view digits) {
  // The length test also keeps value from overflowing on a long run of digits.
  if (digits.size() > 3) return 1000;
  int value = 0;
  for (char d : digits) value = value * 10 + (d - '0');
  return value;
}

constexpr int kMonths = 12;
constexpr int kDays = 31;

}  // namespace

int szbuf4(std::string_view keys) {
  DateReader date(keys);
  const bool ok = date.read();
  // Cleared even when the keys are no date, because szbuf appends the money amount after this
  // call.
  clear_candidates();
  if (!ok) return 0;
  const bool digits_first = szsj1.date_digits_first != 0;
  const std::string& first = digits_first ? date.digit_form : date.numeral;
  const std::string& second = digits_first ? date.numeral : date.digit_form;
  int count = digits::add_digit_candidate(first) ? 1 : 0;
  count += digits::add_digit_candidate(second) ? 1 : 0;
  return count;
}

int szbuf6(std::string_view keys) {
  const std::size_t m = digits::leading_digits(keys);
  if (m == 0 || m >= keys.size() || keys[m] != 'y') return 0;
  const std::string_view rest = keys.substr(m + 1);
  const std::size_t d = digits::leading_digits(rest);
  if (d == 0 || d >= rest.size() || rest[d] != 'r') return 0;
  const int month = small_number(keys.substr(0, m));
  const int day = small_number(rest.substr(0, d));
  // Zero and the 1000 of an overlong run both drop out here.
  if (month < 1 || month > kMonths || day < 1 || day > kDays) return 0;

  // Going through numbers drops typed leading zeros: 05y01r gives 5月1日. The "0" in front is the
  // item's mark, not part of the month.
  std::string item = "0" + std::to_string(month);
  item += digits::date_words().at(digits::kMonth);
  item += std::to_string(day);
  item += digits::date_words().at(digits::kDay);
  // Reached only once the keys have passed, so refused keys leave the buffer as it was.
  clear_candidates();
  // The only item: no blank after it.
  if (!append_candidate_text(item, kCandidateBufferSize)) return 0;
  ++hzcs;
  return 1;
}

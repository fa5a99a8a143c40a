#include "ime/engine/digits/digit_keys.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/digits/digit_input.h"

namespace digits {

namespace {

// Digit candidates are few (at most about 210 items); the Pinyin mark keeps
// room for what the caller may have put into the buffer before them.
constexpr std::size_t kDigitFillMark = kPinyinFillMark;

}  // namespace

bool add_digit_candidate(std::string_view gb_text) { return add_candidate(gb_text, {}, kDigitFillMark); }

std::string_view typed_keys() {
  const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(lumo.key_count, 0, kDigitKeysMax));
  return std::string_view(lumo.keys, strnlen(lumo.keys, count));
}

std::size_t leading_digits(std::string_view keys) {
  std::size_t i = 0;
  while (i < keys.size() && is_digit(keys[i])) ++i;
  return i;
}

}  // namespace digits

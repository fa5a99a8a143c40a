// The letter rule and the scores of characters and phrases against the
// typed letters.
#include <array>
#include <cstring>

#include "common/settings.h"
#include "ime/engine/digits/strokes.h"
#include "ime/engine/freeform/internal.h"
#include "ime/engine/pinyin/dictionary_search.h"
#include "ime/engine/pinyin/fuzzy_match.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/punctuation_sets.h"
#include "ime/engine/wubi/wubi_table.h"

namespace freeform {

namespace {

// The four table letters of a character (Lmhzcode mode 9) and how many of
// them lead as code letters.
struct Code {
  int length = 0;   // the shortest code length (0, 2, 3, 4)
  char letters[4] = {};
  char key_letter = 0;  // the key of a key-name character
  int leading = 0;
};

Code code_of(std::uint16_t character, const char* table) {
  Code code;
  code.length = Lmhzcode(character, 9, table);
  std::memcpy(code.letters, hzjm, 4);
  code.key_letter = hzjm[4];
  while (code.leading < 4 && is_code_letter(code.letters[code.leading])) ++code.leading;
  return code;
}

int characters(std::string_view text) { return static_cast<int>(text.size() / 2); }

}  // namespace

const char* code_table(const char* block) { return block + lmmem0.wbcode_off; }

char letter_of(std::uint16_t character, const char* table) {
  const char letter = static_cast<char>(Lmhzcode1(character, table));
  return is_code_letter(letter) ? letter : 0;
}

namespace {

// The low bytes (above 0x80) of the characters that are sentence marks,
// found once by asking isbdfh about every code with such a low byte. The
// walks of the sentence region ask about every character they pass; with
// this, only the few that may be marks reach isbdfh's lists.
struct MarkLowBytes {
  std::array<bool, 256> may_be_mark{};
  MarkLowBytes() {
    for (unsigned low = 0x81; low <= 0xFF; ++low) {
      for (unsigned high = 0; high <= 0xFF && !may_be_mark[low]; ++high) {
        const auto c = static_cast<std::uint16_t>(low | high << 8);
        may_be_mark[low] = isbdfh(c, 0) || isbdfh(c, 1);
      }
    }
  }
};

}  // namespace

bool is_sentence_mark(std::uint16_t character) {
  static const MarkLowBytes marks;
  const unsigned low = character & 0xFF;
  if (low > 0x80 && !marks.may_be_mark[low]) return false;
  return isbdfh(character, 0) || isbdfh(character, 1);
}

bool plain_phrase(std::string_view text) {
  if (text.empty() || text.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 2)
    if (!is_gb_char(text.data() + i) || is_sentence_mark(char_at(text.data() + i))) return false;
  return true;
}

bool pinyin_scoring() { return szsj1.pinyin_mode == 1 && fywbbz != 1; }

int fywbdhzbmbj(std::uint16_t character, const char* table, Keys keys) {
  const int n = static_cast<int>(keys.size());
  if (n == 0) return 0;
  const Code code = code_of(character, table);
  if (n == 1) {
    if (code.key_letter != 0 && code.key_letter == keys[0]) return 8000;
    if (code.leading >= 1 && code.letters[0] == keys[0]) return code.leading == 1 ? 6000 : 4000;
    return 0;
  }
  if (!iscyhz0(character) || n > code.leading) return 0;
  for (int i = 0; i < n; ++i)
    if (!key_matches(keys[static_cast<std::size_t>(i)], code.letters[i])) return 0;
  if (code.length == n && code.length < code.leading) return 8000 + 50 * code.leading;
  if (code.leading == n) return 7000;
  return 3000;
}

std::string hzczcode(std::string_view phrase, const char* table) {
  const int count = characters(phrase);
  if (count < 2) return {};
  auto letters = [&](int i) { return code_of(char_at(phrase.data() + 2 * i), table); };
  std::string code;
  if (count == 2) {
    const Code a = letters(0), b = letters(1);
    code = {a.letters[0], a.letters[1], b.letters[0], b.letters[1]};
  } else if (count == 3) {
    const Code c = letters(2);
    code = {letters(0).letters[0], letters(1).letters[0], c.letters[0], c.letters[1]};
  } else {
    code = {letters(0).letters[0], letters(1).letters[0], letters(2).letters[0], letters(count - 1).letters[0]};
  }
  for (char c : code)
    if (!is_code_letter(c)) return {};
  return code;
}

int isoldwb(std::string_view phrase, const char* table, Keys keys) {
  const std::string code = hzczcode(phrase, table);
  if (code.empty()) return 0;
  int matched = 0;
  while (matched < 4 && static_cast<std::size_t>(matched) < keys.size() &&
         (keys[matched] == 'z' || keys[matched] == code[matched]))
    ++matched;
  return matched;
}

int isnewwb(std::string_view text, const char* table, Keys keys) {
  int matched = 0;
  for (std::size_t i = 0; i + 1 < text.size() && static_cast<std::size_t>(matched) < keys.size(); i += 2) {
    if (!is_gb_char(text.data() + i)) break;
    if (!key_matches(keys[matched], letter_of(char_at(text.data() + i), table))) break;
    ++matched;
  }
  return matched;
}

namespace {

// The pattern a phrase's readings are matched against: each typed letter
// as an initial and any final. A typed a or e stays as it is: the syllable
// match itself tries it as the zero initial and keeps only the syllables
// that begin with that vowel (a typed a finds no e-syllable).
std::string initials_pattern(Keys keys) {
  std::string pattern;
  for (char key : keys) {
    pattern += key;
    pattern += kWildcard;
  }
  return pattern;
}

// Leading characters of the phrase whose readings begin with the typed
// letters as initials.
int initials_matched(std::string_view phrase, Keys keys, char* block) {
  const char* readings = reading_table(block);
  if (!readings || keys.empty()) return 0;
  const std::string pattern = initials_pattern(keys);
  return pycom_sp(phrase.data(), phrase.size(), static_cast<int>(pattern.size()), pattern.c_str(), readings, 3,
                  block);
}

}  // namespace

InitialsMatcher::InitialsMatcher(Keys keys, char* block)
    : characters_(static_cast<int>(keys.size())),
      pattern_(initials_pattern(keys)),
      readings_(reading_table(block)),
      block_(block),
      memo_(readings_ && !keys.empty() ? std::make_unique<FirstCodeMemo>(pattern_.c_str(), readings_, block)
                                       : nullptr) {}

InitialsMatcher::~InitialsMatcher() = default;

int InitialsMatcher::pyczbmbj(std::string_view phrase) {
  if (characters(phrase) != characters_ || !memo_) return 0;
  const int matched = pycom_sp(phrase.data(), phrase.size(), static_cast<int>(pattern_.size()), pattern_.c_str(),
                               readings_, 3, block_, memo_.get());
  return matched >= characters_ ? matched : 0;
}

int pyczbmbj(std::string_view phrase, Keys keys, char* block) {
  const int n = static_cast<int>(keys.size());
  if (characters(phrase) != n) return 0;
  const int matched = initials_matched(phrase, keys, block);
  return matched >= n ? matched : 0;
}

int fywbczbmbj(std::string_view phrase, Keys keys, char* block) {
  if (pinyin_scoring()) return pyczbmbj(phrase, keys, block);
  const int n = static_cast<int>(keys.size());
  const int count = characters(phrase);
  if (phrase.size() <= 3 || n <= 1) return 0;
  const char* table = code_table(block);
  if ((n == 4 && (count == 2 || count == 3)) || (n == 3 && count == 2)) {
    const int old = isoldwb(phrase, table, keys);
    if (old == 4) return 6000;
    if (old == 3 && count == 2) return 3500;
  }
  const int d = isnewwb(phrase, table, keys);
  if (d == n) {
    if (count == n) return count == 2 ? 3000 : count == 3 ? 3500 : 5000;
    return n == 2 ? 2000 : n == 3 ? 2500 : 2800;
  }
  if (count == 2 && n == 3 && d == 2) {
    const Code second = code_of(char_at(phrase.data() + 2), table);
    if (second.leading >= 2 && second.letters[1] == keys[2]) return 3500;
  }
  return 0;
}

int fywbczbmbj0(std::string_view phrase, Keys keys, char* block) {
  const int count = characters(phrase);
  if (count < 1 || count > static_cast<int>(keys.size())) return 0;
  const Keys start = keys.substr(0, static_cast<std::size_t>(count));
  const int matched = pinyin_scoring() ? initials_matched(phrase, start, block) : isnewwb(phrase, code_table(block), start);
  return matched == count ? 8000 + 100 * count : 0;
}

}  // namespace freeform

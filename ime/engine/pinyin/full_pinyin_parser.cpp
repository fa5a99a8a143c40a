/*
 * Turns typed keys into strings of two-byte syllable codes, one string per possible reading.
 * qpykey drives a parse: qpykey0 makes the greedy cut and the initials-only reading and sets
 * sppys, then pyfycz2, pyfycz3 and pyfycz4 append other cuts through addpyjs. The cuts get their
 * codes from qpymbzh, which expands typed shortcuts before qpymbzh2 tries the exact table and then
 * alternative spellings. The steps share global state: sppys counts the records in use, and hzcc2
 * decides whether a lone i, u or v may stand as a syllable, so the order of calls matters.
 */
#include "ime/engine/pinyin/full_pinyin_parser.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/pinyin_tables.h"
#include "common/settings.h"
#include "ime/engine/composition.h"
#include "ime/engine/pinyin/fuzzy_match.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/syllable_text.h"

namespace {

constexpr int kLongestSyllable = 6;
constexpr int kGreedyRecords = 6;
constexpr char kApostrophe = '\'';
// Where the typed letters of the last greedy syllable are kept in lumo.keys;
// bytes 276 and 277 beyond them belong to the partial commit.
constexpr std::size_t kLastSyllableAt = 270;
constexpr std::size_t kLastSyllableRoom = 6;

bool is_iuv(char c) { return c == 'i' || c == 'u' || c == 'v'; }
bool is_jqx(char c) { return c == 'j' || c == 'q' || c == 'x'; }

// The unsigned casts keep a byte above 0x7F from sign-extending into the other half of the code.
std::uint16_t code_value(char initial, char final_id) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(initial) |
                                    (static_cast<unsigned char>(final_id) << 8));
}

void put_code(std::uint16_t code, char* out) {
  out[0] = static_cast<char>(code & 0xFF);
  out[1] = static_cast<char>(code >> 8);
}

// The codes of a cut; false when a part is no syllable or the codes would
// not fit.
struct Cut {
  char codes[kMaxCodeBytes + 1] = {};
  std::size_t length = 0;
  bool add(std::uint16_t code) {
    // A refused code leaves the cut as it was, so callers can chain lookups with && and stop at
    // the first part that is no syllable.
    if (code == 0 || length + 2 > kMaxCodeBytes) return false;
    put_code(code, codes + length);
    length += 2;
    codes[length] = '\0';
    return true;
  }
};

// Finals sit at the odd positions. An empty string counts as all untyped.
bool all_finals_untyped(const char* codes, std::size_t length) {
  for (std::size_t i = 1; i < length; i += 2)
    if (codes[i] != kWildcard) return false;
  return true;
}

}  // namespace

std::uint16_t qpymbzh1(const char* table, const char* text, int m) {
  if (!table || m <= 0) return 0;
  if (m == 1) {
    const char c = text[0];
    // Digits and capitals get a blank final instead of the wildcard, so they do not stand for a
    // syllable still being typed.
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return code_value(c, ' ');
    if (c == 'a' || c == 'e') return code_value(c, c);
    return code_value(c, kWildcard);
  }
  char code[2];
  if (!syllable_code_of(region_of_syllable_table(table), std::string_view(text, static_cast<std::size_t>(m)), code)) return 0;
  return code_value(code[0], code[1]);
}

std::uint16_t qpymbzh2(const char* table, const char* text, int m) {
  if (m <= 0 || m > kLongestSyllable) return 0;
  if (const std::uint16_t code = qpymbzh1(table, text, m)) return code;
  const std::string_view typed(text, static_cast<std::size_t>(m));
  // The exact lookup has failed by now, so a fuzzy spelling never replaces a real syllable. With
  // fuzzy_f_hu on, "fai" returns the code of "huai".
  if (m == 3) {
    struct Spelling {
      unsigned char setting;
      const char* typed;
      const char* read;
    };
    const Spelling spellings[] = {
        {szsj1.fuzzy_f_hu, "fai", "huai"},
        {szsj1.fuzzy_l_n, "len", "nen"},
        {szsj1.fuzzy_l_n, "nia", "lia"},
        {szsj1.fuzzy_l_n, "nun", "lun"},
    };
    for (const Spelling& s : spellings)
      if (fuzzy_on(s.setting) && typed == s.typed)
        return qpymbzh1(table, s.read, static_cast<int>(std::strlen(s.read)));
  }
  // After j, q or x a v is read as u, wherever it stands: "xvan" is looked up as "xuan".
  if (is_jqx(text[0]) && typed.find('v') != std::string_view::npos) {
    char read[kLongestSyllable];
    std::memcpy(read, text, static_cast<std::size_t>(m));
    std::replace(read, read + m, 'v', 'u');
    return qpymbzh1(table, read, m);
  }
  return 0;
}

std::uint16_t qpymbzh(const char* table, const char* keys, int m) {
  if (!table || !keys || m <= 0) return 0;
  if (in_double_pinyin() || fywbbz == 1) return qpymbzh2(table, keys, m);
  const char first = keys[0];
  if (m == 1) {
    // This is the switch qpykey flips: with hzcc2 at 1 and the shortcut off, a lone i, u or v is
    // refused, as no syllable begins with it.
    if (hzcc2 == 1 && qsphhbz == 0 && is_iuv(first)) return 0;
    return code_value(first, kWildcard);
  }
  if (m > kLongestSyllable) return 0;
  // The shortcut can make the text one letter longer than the keys. Six keys give seven letters,
  // which fit here and are then refused by qpymbzh2.
  char text[kLongestSyllable + 2];
  int length = m;
  if (is_iuv(first)) {
    // The i/u/v shortcut: i, u and v begin ch, sh and zh.
    if (qsphhbz != 1) return 0;
    // With the shortcut on, "uang" becomes "shang": the first key turns into two letters and the
    // rest moves up by one.
    text[0] = first == 'i' ? 'c' : first == 'u' ? 's' : 'z';
    text[1] = 'h';
    std::memcpy(text + 2, keys + 1, static_cast<std::size_t>(m - 1));
    length = m + 1;
  } else {
    std::memcpy(text, keys, static_cast<std::size_t>(m));
    if ((is_jqx(first) || first == 'y') && keys[1] == 'v') text[1] = 'u';
  }
  return qpymbzh2(table, text, length);
}

void setqpyt(const char* codes, int n) {
  if (in_double_pinyin() || !codes || n <= 0) return;
  const std::size_t length = strnlen(codes, static_cast<std::size_t>(n));
  if (!all_finals_untyped(codes, length)) return;
  // Each code stands for one key here, so four code bytes give two letters and the map 0, 1, 2.
  // The cap keeps the last index inside inbuft.
  const std::size_t letters = std::min((length + 1) / 2, kInbuftSize - 1);
  for (std::size_t i = 0; i <= letters; ++i) inbuft[i] = static_cast<std::uint8_t>(i);
}

int qpykey0(PYINBUF* records, const char* keys, int n, const char* table, int) {
  if (!records || !keys || n <= 0) return 0;
  // A single key goes to inbuf1 as a raw letter, with length 1 and not as a two-byte code; the
  // records and sppys stay untouched.
  if (n == 1) {
    inkey1 = 1;
    inbuf1[0] = keys[0];
    inbuf1[1] = '\0';
    return 1;
  }
  for (int r = 0; r < kGreedyRecords; ++r) {
    records[r].code_len = 0;
    records[r].key_span = 0;
  }
  inbuft[0] = 0;
  inkey1 = 0;
  inbuf1[0] = '\0';
  // Only a parse of all the held keys may write the greedy cut's syllable ends to inbuft.
  const bool whole = n == lumo.key_count;
  Cut greedy;
  int result = 1;
  int p = 0;
  int syllables = 0;
  while (p < n) {
    int m = std::min(n - p, kLongestSyllable);
    std::uint16_t code = 0;
    // Tries the longest piece first and shortens it until it is a syllable. Under qpykey even one
    // key gets a code, because hzcc2 is 0.
    for (; m >= 1; --m)
      if ((code = qpymbzh(table, keys + p, m)) != 0) break;
    if (m < 1) m = 1;
    // xiangou is xian + gou: a long match gives its last letter back to an
    // o, u, i or v behind it, when what is left is a syllable still.
    if (m >= 3 && p + m < n && std::strchr("ouiv", keys[p + m])) {
      if (const std::uint16_t shorter = qpymbzh(table, keys + p, m - 1)) {
        --m;
        code = shorter;
      }
    }
    if (code == 0) {
      result = 0;
      break;
    }
    if (!greedy.add(code)) break;  // the codes are full
    // At most five letters and the NUL fit in bytes 270 to 275, so "zhuang" is kept as "zhuan" and
    // byte 276 stays untouched.
    const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(m), kLastSyllableRoom - 1);
    std::memcpy(lumo.keys + kLastSyllableAt, keys + p, kept);
    lumo.keys[kLastSyllableAt + kept] = '\0';
    p += m;
    if (p < n && keys[p] == kApostrophe) ++p;
    ++syllables;
    // Entry s holds the keys used up after s syllables, separators included: xi'an gives 3 and
    // then 5. setqpyt can overwrite this below.
    if (whole && syllables < static_cast<int>(kInbuftSize)) inbuft[syllables] = static_cast<std::uint8_t>(p);
  }
  std::memcpy(inbuf1, greedy.codes, greedy.length + 1);
  inkey1 = static_cast<std::int32_t>(greedy.length);
  PYINBUF& first = records[0];
  std::memcpy(first.codes, greedy.codes, greedy.length + 1);
  first.code_len = static_cast<std::int32_t>(greedy.length);
  // For now key_span only marks the record as filled; the loop at the end counts the marked
  // records and puts the real key count in.
  first.key_span = greedy.length > 0 ? 1 : 0;
  if (result == 0) return 0;

  // The initials-only reading: every letter an initial.
  if (!all_finals_untyped(greedy.codes, greedy.length)) {
    Cut initials;
    for (int i = 0; i < n; ++i)
      if (keys[i] >= 'a' && keys[i] <= 'z' && !initials.add(code_value(keys[i], kWildcard))) break;
    PYINBUF& second = records[1];
    std::memcpy(second.codes, initials.codes, initials.length + 1);
    second.code_len = static_cast<std::int32_t>(initials.length);
    second.key_span = 1;
    setqpyt(initials.codes, static_cast<int>(initials.length));
  }
  sppys = 0;
  const std::int32_t keys_held = lumo.key_count > 0 ? static_cast<std::int32_t>(lumo.key_count) : n;
  for (int r = 0; r < kGreedyRecords && records[r].key_span != 0; ++r) {
    PYINBUF& a = records[r];
    a.syllable_count = static_cast<std::uint8_t>(a.code_len / 2);
    a.last_complete = 0;
    a.key_span = keys_held;
    a.key_start = keys_held;
    // Longer full-Pinyin readings keep the grade their record already had.
    if (in_double_pinyin() || a.syllable_count <= 3) a.grade = 1;
    a.best_phrase[0] = '\0';
    ++sppys;
  }
  return 1;
}

void addpyjs(PYINBUF* records, const char* codes, int n, int keys, int limit) {
  const std::size_t length = static_cast<std::size_t>(n);
  // Duplicates are looked for before the limit is tested, so a known reading is marked again even
  // when the list is full.
  for (int i = 0; i < sppys; ++i) {
    if (code_length(records[i]) == length && std::memcmp(records[i].codes, codes, length) == 0) {
      records[i].grade = 1;
      return;
    }
  }
  if (sppys >= limit) return;
  set_alternative(records[sppys], codes, length, keys);
  records[sppys].memory_hits = 1;
  ++sppys;
}

void pyfycz2(PYINBUF* records, const char* keys, int n, const char* table, int limit) {
  if (n < 2 || n > 12) return;
  // The start keeps the second part within six keys: for n = 8, i runs from 2 to 6. "xian" gives
  // xi + an here.
  for (int i = n >= 7 ? n - 6 : 1; i <= kLongestSyllable && i < n; ++i) {
    Cut cut;
    if (cut.add(qpymbzh(table, keys, i)) && cut.add(qpymbzh(table, keys + i, n - i)))
      addpyjs(records, cut.codes, static_cast<int>(cut.length), n, limit);
  }
}

void pyfycz3(PYINBUF* records, const char* keys, int n, const char* table, int limit) {
  if (n < 3 || n > 18) return;
  // The first part must leave at most twelve keys for two syllables: with n = 14 it starts at 2,
  // and the other twelve can only split 6 + 6.
  for (int i = n >= 13 ? n - 12 : 1; i <= kLongestSyllable && n - i >= 2; ++i) {
    const std::uint16_t first = qpymbzh(table, keys, i);
    if (first == 0) continue;
    const int rest = n - i;
    if (rest > 12) continue;
    for (int j = rest >= 7 ? rest - 6 : 1; j <= kLongestSyllable && j < rest; ++j) {
      Cut cut;
      if (cut.add(first) && cut.add(qpymbzh(table, keys + i, j)) && cut.add(qpymbzh(table, keys + i + j, rest - j)))
        addpyjs(records, cut.codes, static_cast<int>(cut.length), rest, limit);
    }
  }
}

void pyfycz4(PYINBUF* records, const char* keys, int n, const char* table, int limit) {
  for (int i = 2; i <= kLongestSyllable; ++i) {
    const int initials = n - i;
    // Three or four initials and a last syllable of two to six keys: "zgrmin" gives z, g, r + min.
    // The test also skips negative counts before they are used as an offset.
    if (initials != 3 && initials != 4) continue;
    const std::uint16_t last = qpymbzh(table, keys + initials, i);
    if (last == 0) continue;
    Cut cut;
    bool whole = true;
    for (int k = 0; k < initials && whole; ++k) whole = cut.add(qpymbzh(table, keys + k, 1));
    if (whole && cut.add(last)) addpyjs(records, cut.codes, static_cast<int>(cut.length), n, limit);
  }
}

void qpykey(PYINBUF* records, const char* keys, int n, const char* table, int type, int limit) {
  if (!records || !keys || !table || n <= 0) return;
  const std::uint32_t saved = hzcc2;
  // The greedy parse must accept a lone i, u or v, or it would stop there and return 0. The
  // caller's value is put back at the end.
  hzcc2 = 0;
  qpykey0(records, keys, n, table, type);
  if (sppys > 1) {
    if (std::strcmp(records[0].codes, records[1].codes) == 0) {
      // Extra cuts are kept to short strings, as their number grows quickly with length. A typed
      // apostrophe already fixes a boundary, which these cuts would not respect.
      sppys = 1;
    } else if (n > 2 && n <= 13 && std::memchr(keys, kApostrophe, static_cast<std::size_t>(n)) == nullptr) {
      // From here a lone i, u or v is refused while the shortcut is off, which keeps cuts with
      // such a part out of the list.
      hzcc2 = 1;
      pyfycz2(records, keys, n, table, limit);
      pyfycz3(records, keys, n, table, limit);
      pyfycz4(records, keys, n, table, limit);
    }
  }
  hzcc2 = saved;
}

/*
 * Turns GB characters into syllable codes and codes back into Pinyin text, passing results through
 * shared global buffers. pycode1 fills pybm1 from the reading table; getpy hands that record to
 * getqpy, which leaves texts in hzpy and hzpy1, while getczpymb gathers the records of a phrase
 * into two parallel strings. Later lookups overwrite these buffers, so a result has to be used or
 * copied before the next call. The functions after getczpymb look up key schemes, count typed keys
 * and pick partner initials without touching those buffers.
 */
#include "ime/engine/pinyin/syllable_codes.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/gbindex.h"
#include "common/pinyin_tables.h"
#include "common/settings.h"
#include "ime/engine/pinyin/fuzzy_match.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/syllable_text.h"

char pybm1[kCharRecordSize] = {};
char hzpy[16] = {};
char hzpy1[18] = {};

namespace {

constexpr std::size_t kReadingBytes = 4;
constexpr std::size_t kFirstLetterAt = 9;
// Only this much of a scheme holds the lines that are looked up.
constexpr std::size_t kSchemeScanned = 2896;

// The marks that have codes of their own ("&" + letter), GB bytes first.
struct Mark {
  unsigned char lead, trail;
  char letter;
};
constexpr Mark kMarks[] = {
    {0xA1, 0xA2, 'd'},  // 、
    {0xA3, 0xBA, 'm'},  // ：
    {0xA1, 0xB6, 's'},  // 《
    {0xA1, 0xB7, 's'},  // 》
    {0xA1, 0xB0, 'y'},  // “
    {0xA1, 0xB1, 'y'},  // ”
    {0xA3, 0xA8, 'k'},  // （
    {0xA3, 0xA9, 'k'},  // ）
};

void copy_text(char* out, std::size_t size, std::string_view text) {
  const std::size_t n = std::min(text.size(), size - 1);
  // An empty text may have no bytes behind it at all (a null data pointer).
  if (n > 0) std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

bool is_jqx(char c) { return c == 'j' || c == 'q' || c == 'x'; }

bool is_double_byte(const unsigned char* p) { return p[0] > 0x80 && p[1] > 0x3F; }

}  // namespace

// Writes only on a match, so for any other character the zero that pycode1 found in pybm1[0] stays
// and still means "no reading".
void pycode2(std::uint16_t gb) {
  for (const Mark& m : kMarks) {
    if (gb == gb_code(m.lead, m.trail)) {
      pybm1[0] = '&';
      pybm1[1] = m.letter;
      return;
    }
  }
}

// The record's place follows from the two bytes alone: bytes A1 A2 select row 32 and column 98 of
// the table, four bytes per entry.
void pycode1(std::uint16_t gb, const char* table) {
  std::memset(pybm1, 0, 6);
  pybm1[kFirstLetterAt] = 0;
  const unsigned char lead = gb_lead(gb);
  const unsigned char trail = gb_trail(gb);
  // Must come before the offset: a lead below 0x81 or a trail below 0x40 would wrap the unsigned
  // index. The record stays zero for such input.
  if (!table || trail < 0x40 || trail == 0xFF || lead <= 0x80 || lead == 0xFF) return;
  const std::size_t at = ((lead - 0x81) * static_cast<std::size_t>(kGbkTrailCount) + (trail - 0x40)) * kReadingBytes;
  std::memcpy(pybm1, table + at, kReadingBytes);
  // The letter tests here and in the callers expect plain ASCII, so the top bit goes first.
  pybm1[0] = static_cast<char>(pybm1[0] & 0x7F);
  if (pybm1[0] == 'o') {
    // The first letter of the text: the last line with the code, as a walk
    // over every line leaves it.
    const std::string_view text = syllable_text_of(region_of_reading_table(table), pybm1, false);
    pybm1[kFirstLetterAt] = text.empty() ? 0 : text[0];
  }
  if (pybm1[0] == 0) pycode2(gb);
}

int getqpy1(const char* region, const char* code4, int first_only) {
  if (code4[0] == kWildcard && code4[1] == kWildcard) return 1;
  hzpy[0] = '\0';
  hzpy1[0] = '\0';
  if (!region) return 0;
  if (first_only > 0) {
    const int first = first_line_of(region, code4);
    if (first >= 0) copy_text(hzpy, sizeof hzpy, syllable_text_of(region, code4, true));
    // The second code is searched only above the first code's line. If the first code has no line,
    // first is -1, which lifts that bound.
    copy_text(hzpy1, sizeof hzpy1, last_text_before(region, code4 + 2, first));
  } else {
    copy_text(hzpy, sizeof hzpy, syllable_text_of(region, code4, false));
    copy_text(hzpy1, sizeof hzpy1, syllable_text_of(region, code4 + 2, false));
  }
  return static_cast<int>(std::strlen(hzpy));
}

// At most one respelling is tried, the first branch that fits, on a copy so that the caller's code
// stays unchanged. For example "jv" without a text is looked up again as "ju"; the second reading
// is kept as it is.
int getqpy(const char* region, const char* code4, int first_only) {
  const int found = getqpy1(region, code4, first_only);
  if (found != 0) return found;
  char retry[4] = {code4[0], code4[1], code4[2], code4[3]};
  const char initial = code4[0];
  const char final_id = code4[1];
  if (fuzzy_on(szsj1.fuzzy_l_n) && initial == 'l' && final_id == kFuzzyFinals[kSlotEn]) {
    retry[0] = 'n';
  } else if (fuzzy_on(szsj1.fuzzy_l_n) && initial == 'n') {
    retry[0] = 'l';
  } else if (fuzzy_on(szsj1.fuzzy_f_hu) && initial == 'f' && final_id == kFuzzyFinals[kSlotAi]) {
    retry[0] = 'h';
    retry[1] = kFuzzyFinals[kSlotUai];
  } else if (is_jqx(initial) && final_id == 'v') {
    retry[1] = 'u';
  } else {
    return 0;
  }
  return getqpy1(region, retry, first_only);
}

int getpy(char* block, std::uint16_t gb, const LMMEM*, int mode) {
  const char* table = reading_table(block);
  pycode1(gb, table);
  // Tested before the text lookup, because the non-zero return tells the caller to go on although
  // hzpy is empty.
  if (mode == 1 && (pybm1[0] == '&' || (pybm1[0] == kNoReading[0] && pybm1[1] == kNoReading[1]))) {
    hzpy[0] = '\0';
    return 1;
  }
  return getqpy(pinyin_region(block), pybm1, mode);
}

void getczpymb(const char* phrase, char* out, char* block) {
  std::memset(out, 0, kPhraseCodesSize);
  if (!phrase) return;
  const char* table = reading_table(block);
  const auto* p = reinterpret_cast<const unsigned char*>(phrase);
  // 49 characters fill 98 of the 100 bytes of each half, so the zeros from the memset end both
  // strings.
  constexpr std::size_t kMaxChars = 49;
  for (std::size_t i = 0; i < kMaxChars && p[2 * i] != 0 && is_double_byte(p + 2 * i); ++i) {
    pycode1(gb_code(p[2 * i], p[2 * i + 1]), table);
    if (pybm1[0] == 0) break;
    out[2 * i] = pybm1[0];
    out[2 * i + 1] = pybm1[1];
    // A mark replaces only the first two bytes of the record, so bytes 2 and 3 may be table
    // leftovers and must not count as a second reading.
    const bool second = pybm1[0] != '&' && pybm1[2] != 0;
    out[100 + 2 * i] = second ? pybm1[2] : '9';
    out[100 + 2 * i + 1] = second ? pybm1[3] : '9';
  }
}

// Lines are runs of bytes from 0x20 up, with the keys at offsets 0 and 1 and the final id at
// offset 4. The first matching line wins.
char getspym_sp(char key1, char key2, const char* scheme) {
  if (key2 == 'v' && (is_jqx(key1) || key1 == 'y')) return 'u';
  if (!scheme || key1 == 0 || key2 == 0) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(scheme);
  std::size_t i = 0;
  while (i < kSchemeScanned) {
    while (i < kSchemeScanned && s[i] < 0x20) ++i;
    const std::size_t start = i;
    while (i < kSchemeScanned && s[i] >= 0x20) ++i;
    // Shorter lines have no byte at offset 4 that belongs to them.
    if (i - start >= 5 && scheme[start] == key1 && scheme[start + 1] == key2) return scheme[start + 4];
  }
  return 0;
}

char getspysm(char* block, char key, int mode) {
  static constexpr struct {
    const char* a_keys;
    const char* e_keys;
  } kZeroInitialKeys[] = {
      {"sdfg", "qwrt"},  // layouts 0 and 1
      {"sdfg", "qwrt"},
      {"hjkl", "qfrg"},
      {"hjkl", "zfrg"},
      {"hjkl", "zfeg"},
      {"hjkl", ""},      // 5 and above
  };
  // strchr also finds the terminating zero, so a zero key would otherwise pass as an 'a' key.
  if (key == 0) return 0;
  // The same key can change its vowel with the layout: 'f' gives 'a' in layout 0 but 'e' in layout
  // 2.
  const auto& keys = kZeroInitialKeys[std::min<int>(szsj1.double_pinyin_layout, 5)];
  char vowel = 0;
  if (std::strchr(keys.a_keys, key)) vowel = 'a';
  else if (std::strchr(keys.e_keys, key)) vowel = 'e';
  if (vowel == 0 || mode == 1) return vowel;
  const char* region = pinyin_region(block);
  return region ? getspym_sp(vowel, key, scheme_table(region)) : 0;
}

int getsypycd(const char* codes, int n) {
  if (n <= 0 || !codes) return 0;
  if (!in_double_pinyin()) {
    // In full Pinyin a syllable has a varying number of letters, so the count comes from inbuft,
    // indexed by syllables: n = 4 reads inbuft[2].
    const int k = n / 2;
    return k < static_cast<int>(kInbuftSize) ? inbuft[k] : 0;
  }
  int keys = 0;
  // In double Pinyin each code byte stands for one key unless it is the wildcard: "ni" followed by
  // "h?" gives 3.
  for (int i = 0; i < n && codes[i] != '\0'; ++i)
    if (codes[i] != kWildcard) ++keys;
  return keys;
}

std::uint16_t getczpysm(const char* code) {
  const char c = code[0];
  const auto with = [c](char partner) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(c) | (static_cast<unsigned char>(partner) << 8));
  };
  // With the final untyped in full Pinyin, c, s and z get their partner whatever the fuzzy
  // settings say.
  if (!in_double_pinyin() && code[1] == kWildcard) {
    if (c == 'c') return with('i');
    if (c == 's') return with('u');
    if (c == 'z') return with('v');
  }
  const auto pair = [c](unsigned char setting, char a, char b) -> char {
    if (!fuzzy_on(setting)) return 0;
    if (c == a) return b;
    if (c == b) return a;
    return 0;
  };
  // The order is a priority, since only one partner fits in the result: with both l settings on,
  // 'l' gets 'n' and never 'r'. Each pair works in both directions.
  const char partners[] = {
      pair(szsj1.fuzzy_c_ch, 'c', 'i'),      pair(szsj1.fuzzy_s_sh, 's', 'u'),
      pair(szsj1.fuzzy_z_zh, 'z', 'v'),      pair(szsj1.fuzzy_h_f, 'h', 'f'),
      pair(szsj1.fuzzy_l_n, 'l', 'n'),       pair(szsj1.fuzzy_l_r, 'l', 'r'),
      pair(szsj1.fuzzy_k_g, 'k', 'g'),       pair(szsj1.fuzzy_f_hu, 'h', 'f'),
      pair(szsj1.fuzzy_wang_huang, 'w', 'h'),
  };
  for (char p : partners)
    if (p != 0) return with(p);
  return with(0);
}

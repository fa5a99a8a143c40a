/*
 * Answers lookups straight from the bytes of three loaded tables, without building an index. A
 * character's two GB bytes select a four-byte record of reading codes, and a scan of the spelling
 * text turns a code into its spelling. For a phrase, the letter of its first character picks a
 * dictionary section and its length a range inside that section, which is searched entry by entry.
 * LoadPYFile has to fill the PinyinWork first; without a restored dictionary the readings can
 * still be had, but no phrase is found.
 */
#include "datamgr/tasks/pinyin_lookup.h"

#include <cstring>

#include "common/debuglog.h"
#include "common/fileio.h"
#include "common/scrambler.h"
#include "datamgr/state.h"
#include "datamgr/tasks/wubi_batch.h"

namespace datamgr {
namespace {

constexpr char kDictionaryFile[] = "lumopyck.zvd";
constexpr std::size_t kLetterSections = 26;
// The mark and 27 offsets, 110 bytes: section k runs from offset k to offset k + 1, so the 27th
// offset closes the last section.
constexpr std::size_t kDictionaryHeader = 2 + (kLetterSections + 1) * 4;
// Two bytes and five offsets, counted from the start of the section, which bound four ranges of
// phrases.
constexpr std::size_t kSectionHeader = 2 + 5 * 4;
constexpr std::uint32_t kOffsetMask = 0x8FFFFFFF;

// The buffer is made at full size because the reader writes straight into it, then cut to the
// count returned, so size() tells how much was read.
std::string read_limited(const char* name, std::size_t max, int where) {
  std::string out(max, '\0');
  out.resize(lmreadwj(name, out.data(), max, where));
  return out;
}

// Little-endian, with bits 28 to 30 cleared. A read past the end gives 0, which in_section refuses
// as a section start because it lies inside the header.
std::uint32_t u32_at(const std::string& data, std::size_t at) {
  if (at + 4 > data.size()) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(data.data() + at);
  return (static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
          static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24) &
         kOffsetMask;
}

// Trail bytes of two-byte characters start at 0x40, so a blank, digit or control byte can separate
// entries without being half of a character.
bool between_phrases(unsigned char b) { return b <= 0x3F; }

// Searches [begin, end) of the dictionary for the phrase as a whole entry.
bool search_range(const std::string& d, std::size_t begin, std::size_t end, const std::string& phrase) {
  end = std::min(end, d.size());
  std::size_t i = begin;
  while (i < end) {
    while (i < end && between_phrases(static_cast<unsigned char>(d[i]))) ++i;
    if (i >= end) break;
    // The byte behind the phrase must lie in the range and separate entries; otherwise the phrase
    // is only the start of a longer entry.
    if (i + phrase.size() < end && d.compare(i, phrase.size(), phrase) == 0 &&
        between_phrases(static_cast<unsigned char>(d[i + phrase.size()])))
      return true;
    while (i < end && !between_phrases(static_cast<unsigned char>(d[i]))) ++i;
  }
  return false;
}

// sopycz on the section of `letter`: true when the phrase is there (or is
// one character or shorter). Offsets that point outside the dictionary
// find nothing.
bool in_section(const std::string& d, char letter, const std::string& phrase) {
  if (phrase.size() <= 2) return true;
  const int k = letter - 'a';
  if (k < 0 || k >= static_cast<int>(kLetterSections)) return false;
  const std::size_t section = u32_at(d, 2 + static_cast<std::size_t>(k) * 4);
  const std::size_t section_end = u32_at(d, 2 + static_cast<std::size_t>(k + 1) * 4);
  if (section < kDictionaryHeader || section + kSectionHeader > d.size() || section_end > d.size() ||
      section_end < section)
    return false;
  const std::size_t characters = phrase.size() / 2;
  // Ranges 0 to 2 are for 2, 3 and 4 characters, range 3 for 5 and more: a phrase of 14 bytes has
  // 7 characters and is looked for in range 3.
  const std::size_t bucket = characters <= 5 ? characters - 2 : 3;
  const std::size_t from = section + u32_at(d, section + 2 + bucket * 4);
  const std::size_t to = section + u32_at(d, section + 2 + (bucket + 1) * 4);
  if (from > to || to > section_end) return false;
  return search_range(d, from, to, phrase);
}

// Used where phrases are filed by letter; sopydyhzcz looks into the dictionary with the letter
// unfolded.
char fold(char initial) {
  switch (initial) {
    case 'i': return 'c';
    case 'u': return 's';
    case 'v': return 'z';
    default: return initial;
  }
}

// The spelling of a code from the spelling table; the last line wins.
std::string spelling_of(const std::string& table, const char* code) {
  std::string found;
  std::size_t i = 0;
  const std::size_t n = table.size();
  while (i < n) {
    while (i < n && static_cast<unsigned char>(table[i]) < 0x20) ++i;
    const std::size_t start = i;
    while (i < n && static_cast<unsigned char>(table[i]) > ' ') ++i;
    const std::string spelling = table.substr(start, i - start);
    while (i < n && table[i] == ' ') ++i;
    // A line is a spelling, blanks and a two-character code; what follows the code is skipped up
    // to the next control byte.
    if (i + 1 < n && table[i] == code[0] && table[i + 1] == code[1] && !spelling.empty()) found = spelling;
    while (i < n && static_cast<unsigned char>(table[i]) >= 0x20) ++i;
  }
  return found;
}

}  // namespace

bool LoadPYFile(PinyinWork& work) {
  work.readings = read_limited("lumopymb.ov1", kReadingTableRoom, kInstallOnly);
  work.spellings = read_limited("pyqspmb.txt", kSpellingTableRoom, kInstallOnly);
  const std::size_t room = czsize0 > 0 ? static_cast<std::size_t>(czsize0) : 2 * 1048576;
  work.dictionary = read_limited(kDictionaryFile, room, kDataOnly);
  // Too short a result, an empty one included, is replaced by the copy from the install dir.
  if (work.dictionary.size() < kShortDictionary) work.dictionary = read_limited(kDictionaryFile, room, kInstallOnly);
  lmfilejm1(work.dictionary.data(), work.dictionary.size());
  // The mark is tested on the restored bytes. After a failure the tables stay in `work`, and
  // sopydyhzcz tests the mark again for itself.
  if (work.dictionary.compare(0, 2, "PY") != 0) {
    log_error("Pinyin lookups: \"lumopyck.zvd\" is missing or is no Pinyin dictionary");
    return false;
  }
  return true;
}

int getpy(const PinyinWork& work, const char* character, Readings& out) {
  out = Readings{};
  const auto lead = static_cast<unsigned char>(character[0]);
  const auto trail = static_cast<unsigned char>(character[1]);
  if (trail < 0x40 || trail == 0xFF || lead <= 0x80 || lead == 0xFF) return 0;
  // Each lead byte has 191 trail values, 0x40 to 0xFE, with four bytes for each character. 0x81
  // 0x40 gives 129 * 191 + 64 - 24703 = 0, the first record.
  const std::size_t at = (static_cast<std::size_t>(lead) * 191 + trail - 24703) * 4;
  if (at + 4 > work.readings.size()) return 0;
  for (int i = 0; i < 4; ++i) {
    unsigned char b = static_cast<unsigned char>(work.readings[at + i]);
    if (i == 0) b &= 0x7F;
    // Codes are stored 48 below their ASCII value, so 49 becomes 97, "a"; a zero byte means no
    // code. The top bit of the first byte is not part of the code.
    out.codes[i] = b ? static_cast<char>(b + 48) : 0;
  }
  if (out.codes[0]) out.first = spelling_of(work.spellings, out.codes);
  if (out.codes[2]) out.second = spelling_of(work.spellings, out.codes + 2);
  return static_cast<int>(out.first.size());
}

bool smbj(char letter, char initial) { return fold(letter) == fold(initial); }

char czpym(const PinyinWork& work, const char* text, Readings& readings) {
  getpy(work, text, readings);
  const char initial = readings.codes[0];
  // With the code "o" the letter comes from the spelling: a reading spelled "an" is filed under
  // "a".
  if (initial == 'o') return readings.first.empty() ? 0 : readings.first[0];
  if (initial < 'a' || initial > 'z') return 0;
  return fold(initial);
}

char second_initial(const Readings& readings) {
  const char initial = readings.codes[2];
  if (initial != 'o' && (initial < 'a' || initial > 'z')) return 0;
  return fold(initial);
}

int sopydyhzcz(const PinyinWork& work, const std::string& phrase) {
  if (work.dictionary.compare(0, 2, "PY") != 0 || phrase.size() < 2) return 0;
  Readings r;
  getpy(work, phrase.data(), r);
  char first = r.codes[0];
  if (first == 'o') first = r.first.empty() ? 0 : r.first[0];
  if (first < 'a' || first > 'z') return 0;
  if (in_section(work.dictionary, first, phrase)) return 1;
  char second = r.codes[2];
  if (second == 'o') second = r.second.empty() ? 0 : r.second[0];
  // A second reading with the same letter would only search the same section again.
  if (second >= 'a' && second <= 'z' && second != first && in_section(work.dictionary, second, phrase)) return 1;
  return 0;
}

int socz(const PinyinWork& work, const std::string& text) {
  std::size_t n = 0;
  while ((n + 1) * 2 <= text.size() && static_cast<unsigned char>(text[n * 2]) > 0x80) ++n;
  // The longest start is tried first, so the first hit is the answer: 4 characters are tried as 4,
  // 3 and 2. A single character is left out because in_section accepts it without a search.
  for (std::size_t k = n; k >= 2; --k)
    if (sopydyhzcz(work, text.substr(0, k * 2))) return static_cast<int>(k);
  return 0;
}

}  // namespace datamgr

/*
 * Finds the single characters whose reading fits the code in inbuf1 and appends them to the
 * candidate text. pydzk takes them in order of preference: recently used for this code, frequent
 * ones, then the shipped GB and GBK lists. Before each stage that goes through pydzk0, the
 * characters already in hzcbuf are gathered anew, so later lists skip what earlier ones gave.
 * Reading tests go through the shared buffer pybm1, which each test overwrites. addpydhz feeds the
 * recent records that later listings read first.
 */
#include "ime/engine/pinyin/single_characters.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <string_view>

#include "common/datablock.h"
#include "common/gbindex.h"
#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/pinyin/character_matches.h"
#include "ime/engine/pinyin/fuzzy_match.h"
#include "ime/engine/pinyin/parse_alternatives.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/syllable_codes.h"

namespace {

constexpr std::size_t kReadingBytes = 4;
// Place in inbuf1, well behind the typed code, where pydzk and addpydhz leave a copy of a syllable
// code.
constexpr std::size_t kCodeCopyAt = 270;

// Takes no length: the caller must make sure that two bytes can be read.
bool is_gb_pair(const unsigned char* p) { return p[0] > 0x80 && p[1] > 0x3F; }

// The characters that stand as items of their own in hzcbuf, so that a
// list never offers one twice.
class ListedCharacters {
 public:
  // A snapshot of hzcbuf at this moment; whoever appends afterwards has to call note. Longer items
  // are ignored, so a character inside a word can still be offered alone.
  ListedCharacters() {
    const std::string_view all = candidate_text();
    std::size_t offset = 0;
    CandidateItem item;
    while (next_candidate_item(all, offset, item))
      if (item.text.size() == 2) note(item.text.data());
  }
  // A character outside the GBK grid has no index and counts as not listed.
  bool has(const char* c) const {
    const int k = index(c);
    return k >= 0 && listed_.test(static_cast<std::size_t>(k));
  }
  void note(const char* c) {
    const int k = index(c);
    if (k >= 0) listed_.set(static_cast<std::size_t>(k));
  }

 private:
  static int index(const char* c) { return gbk_index(static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1])); }
  std::bitset<kGbkIndexCount> listed_;
};

// Appends "0" + character + blank items below the list mark, keeping the
// buffer's length at hand (a list appends hundreds of items).
class CharacterItems {
 public:
  // The length is read once, so nothing else may append to hzcbuf while this object is in use.
  CharacterItems() : length_(candidate_text_length()) {}
  // An item may still start exactly at the mark, so the text can run past it by one item.
  bool full() const { return length_ > kCharacterListMark; }
  bool append(const char* c) {
    constexpr std::size_t kItem = 4;
    // The extra byte is for the terminator, which the next item overwrites.
    if (!hzcbuf || full() || length_ + kItem + 1 > kCandidateBufferSize) return false;
    char* at = hzcbuf + length_;
    at[0] = '0';
    at[1] = c[0];
    at[2] = c[1];
    at[3] = ' ';
    at[4] = '\0';
    length_ += kItem;
    return true;
  }

 private:
  std::size_t length_;
};

// Appends "0" + character + blank below the list mark.
bool append_character(const char* c) {
  const char item[] = {'0', c[0], c[1], ' '};
  return append_candidate_text(std::string_view(item, sizeof item), kCharacterListMark + 1);
}

// The reading-table bytes of a character (null outside the GBK grid).
const char* reading_of(const char* table, const unsigned char* c) {
  const int k = gbk_index(c[0], c[1]);
  return k < 0 ? nullptr : table + static_cast<std::size_t>(k) * kReadingBytes;
}

// Whether character c reads as the typed code.
bool reads_as(const char* table, const InitialFilter& filter, const unsigned char* c, char* block) {
  // The cheap test on the initial spares most characters the full comparison. Without a table
  // entry the filter is skipped and the comparison decides.
  const char* reading = reading_of(table, c);
  if (reading && !filter.may_match(reading)) return false;
  // Leaves the character's code in pybm1, which dzcom1 then compares with the typed one.
  pycode1(gb_code(c[0], c[1]), table);
  return dzcom1(inbuf1, pybm1, block) != 0;
}

int list_characters(const char* list, std::size_t bytes, char* block, ListedCharacters& listed) {
  const char* table = reading_table(block);
  if (!list || !table) return 0;
  const InitialFilter filter(inbuf1);
  const auto* p = reinterpret_cast<const unsigned char*>(list);
  CharacterItems items;
  int count = 0;
  for (std::size_t i = 0; i + 1 < bytes && !items.full(); i += 2) {
    // The tests run from cheap to dear: the reading is compared last, for characters not yet
    // listed.
    if (!is_gb_pair(p + i) || listed.has(list + i) || !reads_as(table, filter, p + i, block)) continue;
    if (!items.append(list + i)) break;
    // Noted at once, so a character that occurs twice in the list is added once.
    listed.note(list + i);
    ++count;
  }
  return count;
}

// list_characters for a shipped list, whose matching characters are worked
// out once per typed code.
int list_shipped_characters(const char* list, std::size_t bytes, char* block, ListedCharacters& listed) {
  if (!list || !reading_table(block)) return 0;
  CharacterItems items;
  int count = 0;
  // The matches are byte offsets into the list, not character numbers.
  for (const std::uint32_t i : matching_characters(list, bytes, inbuf1, block)) {
    if (items.full()) break;
    if (listed.has(list + i)) continue;
    if (!items.append(list + i)) break;
    listed.note(list + i);
    ++count;
  }
  return count;
}

// The recently used characters recorded for the syllable code in inbuf1,
// in their order; `visit` returns true to stop. True when it stopped.
template <typename Visit>
bool visit_recent_characters(const char* block, const LMMEM* layout, Visit&& visit) {
  const char* records = block + layout->hzbs_off + kSyllableMruAt;
  for (std::size_t r = 0; r < kSyllableMruRecords; ++r) {
    const char* record = records + r * kSyllableMruRecordSize;
    // Both code bytes must be equal; fuzzy readings are not considered here.
    if (record[0] != inbuf1[0] || record[1] != inbuf1[1]) continue;
    for (int slot = 0; slot < 2; ++slot) {
      // After the two code bytes come two characters, the latest first. A slot that holds no GB
      // pair is passed over.
      const char* c = record + 2 + 2 * slot;
      if (is_gb_pair(reinterpret_cast<const unsigned char*>(c)) && visit(c)) return true;
    }
  }
  return false;
}

// Bytes of the GBK list looked at: an initial alone reads only its start.
std::size_t gbk_bytes_scanned(const LMMEM* layout) {
  std::size_t bytes = layout->gbkchars_len;
  // The constant counts characters, hence the factor 2 for bytes.
  if (inbuf1[1] == kWildcard) bytes = std::min(bytes, 2 * kInitialOnlyGbkChars);
  return bytes;
}

}  // namespace

// A positive mode is the length of `list` in bytes; otherwise `list` is ignored and the shipped
// lists are used.
int pydzk0(char* block, const LMMEM* layout, int mode, const char* list) {
  if (!block || !layout || !hzcbuf) return 0;
  ListedCharacters listed;
  if (mode > 0) return list_characters(list, static_cast<std::size_t>(mode), block, listed);
  int count = list_shipped_characters(block + layout->gbchars_off, layout->gbchars_len, block, listed);
  // Sharing `listed` with the GB pass keeps characters found there from being repeated out of the
  // larger list.
  count += list_shipped_characters(block + layout->gbkchars_off, gbk_bytes_scanned(layout), block, listed);
  return count;
}

int pydzk(char* block, const LMMEM* layout, int mode, const char* list) {
  if (!block || !layout || !hzcbuf) return 0;
  int count = 0;
  // A nonzero xghbh leaves out the user's own characters, both recent and frequent.
  if (!xghbh && layout->hzbs_off >= kHeaderSize) {
    visit_recent_characters(block, layout, [&count](const char* c) {
      if (append_character(c)) ++count;
      // False keeps the visit going, so both slots of a record are appended.
      return false;
    });
    // Here the mode argument carries the byte length of the frequent list.
    count += pydzk0(block, layout, static_cast<int>(kFrequentCharsScanned), block + layout->hzbs_off + kFrequentCharsAt);
  }
  count += pydzk0(block, layout, mode, list);
  // Just when the typed code is one full syllable and something was listed.
  if (count > 0 && strnlen(inbuf1, 3) == 2) {
    inbuf1[kCodeCopyAt] = inbuf1[0];
    inbuf1[kCodeCopyAt + 1] = inbuf1[1];
    inbuf1[kCodeCopyAt + 2] = '\0';
  }
  return count;
}

// Looks through the same sources in the same order as pydzk but stops at the first hit and leaves
// hzcbuf alone. It does not consult xghbh.
std::string first_listed_character(char* block, const LMMEM* layout) {
  if (!block || !layout || !hzcbuf) return {};
  const auto first_of = [&](const char* list, std::size_t bytes) -> std::string {
    const std::vector<std::uint32_t>& matches = matching_characters(list, bytes, inbuf1, block);
    return matches.empty() ? std::string() : std::string(list + matches.front(), 2);
  };
  if (layout->hzbs_off >= kHeaderSize) {
    std::string recent;
    const auto take = [&recent](const char* c) {
      recent.assign(c, 2);
      return true;
    };
    if (visit_recent_characters(block, layout, take)) return recent;
    const char* table = reading_table(block);
    if (table) {
      const char* frequent = block + layout->hzbs_off + kFrequentCharsAt;
      const InitialFilter filter(inbuf1);
      const auto* p = reinterpret_cast<const unsigned char*>(frequent);
      for (std::size_t i = 0; i + 1 < kFrequentCharsScanned; i += 2)
        if (is_gb_pair(p + i) && reads_as(table, filter, p + i, block)) return std::string(frequent + i, 2);
    }
  }
  if (!reading_table(block)) return {};
  std::string found = first_of(block + layout->gbchars_off, layout->gbchars_len);
  if (!found.empty()) return found;
  return first_of(block + layout->gbkchars_off, gbk_bytes_scanned(layout));
}

// Writes blank + "0" + character items to `out` and returns their number. A limit of 0 asks for
// the first match alone; a positive limit also admits that many characters that share just the
// initial; a negative one admits exact matches only.
int pydzk_sp(const char* characters, int length, char* out, std::size_t out_size, int limit, char* block) {
  if (!characters || !out || out_size == 0 || length <= 0) return 0;
  // Must come before `listed` is built: when `out` lies in hzcbuf this cuts the old text there, so
  // only the items ahead of it count as listed.
  out[0] = '\0';
  const char* table = reading_table(block);
  if (!table) return 0;
  // Text already in the candidate buffer ahead of out, when out lies in it.
  std::size_t ahead = 0;
  // Lets the list mark apply to the whole candidate buffer and not just to the part written here.
  if (hzcbuf && out >= hzcbuf && out < hzcbuf + kCandidateBufferSize) ahead = static_cast<std::size_t>(out - hzcbuf);
  ListedCharacters listed;
  // Which characters read as the code is kept per list and code (the list
  // is the shipped one, asked about the same initials on every first key).
  const std::vector<std::uint32_t>& matches =
      matching_characters(characters, static_cast<std::size_t>(length), inbuf1, block);
  std::size_t next_match = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(characters);
  int written = 0;
  int extra = 0;
  std::size_t used = 0;
  for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(length); i += 2) {
    const bool extras_open = limit > 0 && extra < limit && inbuf1[1] != ';';
    if (!extras_open) {
      // Only the characters that read as the code are taken from here on.
      if (next_match >= matches.size()) break;
      // Jumps straight to the next match, say from 40 to 96. The maximum keeps the loop from going
      // back to a match it has just handled.
      i = std::max<std::size_t>(i, matches[next_match]);
    }
    if (!is_gb_pair(p + i)) continue;
    while (next_match < matches.size() && matches[next_match] < i) ++next_match;
    bool take = next_match < matches.size() && matches[next_match] == i;
    if (!take && extras_open) {
      // While extras are open, a character whose initial code equals the typed one is enough.
      pycode1(gb_code(p[i], p[i + 1]), table);
      take = pybm1[0] != 0 && pybm1[0] == inbuf1[0];
      // Counted before the check for listed characters, so an extra that is already listed uses up
      // the limit too.
      if (take) ++extra;
    }
    if (!take) continue;
    // This case returns before the check for listed characters. With an out_size of exactly 4 the
    // item has no terminator.
    if (limit == 0) {
      if (out_size < 4) return 0;
      out[0] = ' ';
      out[1] = '0';
      out[2] = characters[i];
      out[3] = characters[i + 1];
      if (out_size > 4) out[4] = '\0';
      return 1;
    }
    if (listed.has(characters + i)) continue;
    // Four bytes for the item and one for the terminator.
    if (ahead + used > kCharacterListMark || used + 5 > out_size) break;
    out[used] = ' ';
    out[used + 1] = '0';
    out[used + 2] = characters[i];
    out[used + 3] = characters[i + 1];
    used += 4;
    out[used] = '\0';
    listed.note(characters + i);
    ++written;
  }
  return written;
}

// Moves a chosen character to the front of the record for its syllable; it acts only in double
// Pinyin with pinyin_mode 1, on a text of exactly one character.
void addpydhz(char* block, const LMMEM* layout, const char* text) {
  if (!block || !layout || !text || szsj1.double_pinyin != 1 || szsj1.pinyin_mode != 1) return;
  const auto* c = reinterpret_cast<const unsigned char*>(text);
  if (strnlen(text, 3) != 2 || !is_gb_pair(c) || layout->hzbs_off < kHeaderSize) return;
  pycode1(gb_code(c[0], c[1]), reading_table(block));
  if (pybm1[0] == 0) return;
  inbuf1[kCodeCopyAt] = pybm1[0];
  inbuf1[kCodeCopyAt + 1] = pybm1[1];
  inbuf1[kCodeCopyAt + 2] = '\0';
  char* records = block + layout->hzbs_off + kSyllableMruAt;
  for (std::size_t r = 0; r < kSyllableMruRecords; ++r) {
    char* record = records + r * kSyllableMruRecordSize;
    // Only an existing record is updated; a code without one is not added.
    if (record[0] != pybm1[0] || record[1] != pybm1[1]) continue;
    if (record[2] == text[0] && record[3] == text[1]) return;
    // The front character moves back and the second is dropped: A B becomes C A when C is chosen,
    // and B A when B is.
    record[4] = record[2];
    record[5] = record[3];
    record[2] = text[0];
    record[3] = text[1];
    return;
  }
}

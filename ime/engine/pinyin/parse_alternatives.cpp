/*
 * Turns the typed Pinyin keys into the array of alternatives, with the number of live ones in
 * sppys. spykey_sp settles a single key itself, hands full Pinyin to qpykey whole, and gives
 * double Pinyin to addspkey_sp, once in mode 0 and once for each growing prefix otherwise. The
 * array and the checkpoint stack behind it lie in the data block and are located through its
 * layout. getstrpymcd reads the finished records, so a parse has to come first.
 */
#include "ime/engine/pinyin/parse_alternatives.h"

#include <algorithm>
#include <cstring>

#include "common/datablock_layout.h"
#include "common/gbindex.h"
#include "ime/engine/composition.h"
#include "ime/engine/pinyin/double_pinyin_parser.h"
#include "ime/engine/pinyin/full_pinyin_parser.h"
#include "ime/engine/pinyin/fuzzy_match.h"
#include "ime/engine/pinyin/pinyin_state.h"
#include "ime/engine/pinyin/syllable_codes.h"

std::int32_t sppys = 0;
char inbuf1[kInbuf1Size] = {};
std::int32_t inkey1 = 0;
std::uint8_t inbuft[kInbuftSize] = {};
std::uint32_t hzcc2 = 0;

namespace {

constexpr int kCheckpointRecords = 100;

std::int32_t& checkpoint_depth(char* checkpoints) { return *reinterpret_cast<std::int32_t*>(checkpoints); }

// A composition that starts again from one key starts from blank records.
// A long full-Pinyin reading keeps the grade that its record holds (it is
// searched only while its shorter reading found something at the last
// key), so a record left by an earlier composition, or by another mode's
// Pinyin lookup, would decide whether the new one's readings are searched.
void clear_records_from(char* block, PYINBUF* records) {
  const PYINBUF* base = parse_records(block);
  // Outside the main array nothing is cleared; from record 140 on, the last 10 records are.
  if (!base || records < base || records >= base + kParseRecords) return;
  std::memset(static_cast<void*>(records), 0, sizeof(PYINBUF) * static_cast<std::size_t>(base + kParseRecords - records));
}

}  // namespace

PYINBUF* parse_records(char* block) {
  // The array needs 150 * 164 = 24600 bytes, and an offset inside the header counts as no layout.
  if (!block || lmmem0.pyinbuf_off < kHeaderSize || lmmem0.pyinbuf_len < sizeof(PYINBUF) * kParseRecords)
    return nullptr;
  return reinterpret_cast<PYINBUF*>(block + lmmem0.pyinbuf_off);
}

char* parse_checkpoints(char* block) {
  if (!parse_records(block)) return nullptr;
  return block + lmmem0.pyinbuf_off + lmmem0.pyinbuf_len;
}

int alternative_limit(char* block, const PYINBUF* records) {
  const PYINBUF* base = parse_records(block);
  if (!base || records < base || records >= base + kParseRecords) return kMaxAlternatives;
  // From record 40 on 110 records remain and the limit stays 98; from record 60 on it is 90.
  return std::min<int>(kMaxAlternatives, static_cast<int>(base + kParseRecords - records));
}

std::size_t code_length(const PYINBUF& record) { return strnlen(record.codes, kMaxCodeBytes); }

void set_alternative(PYINBUF& record, const char* codes, std::size_t length, int keys) {
  length = std::min(length, kMaxCodeBytes);
  // The whole record is cleared before the copy, so codes must not point into it. The 58-byte cut
  // leaves the terminator in place, and a lone first key gives code_len 1 but syllable_count 0.
  std::memset(&record, 0, sizeof record);
  std::memcpy(record.codes, codes, length);
  record.code_len = static_cast<std::int32_t>(length);
  record.syllable_count = static_cast<std::uint8_t>(length / 2);
  record.key_span = keys;
  record.key_start = keys;
  record.grade = 1;
}

int isbackbz(char* block, char* checkpoints) {
  if (!block || !checkpoints) return 0;
  std::int32_t& depth = checkpoint_depth(checkpoints);
  // Nothing ever pushes a checkpoint; a depth outside the stack is damage.
  if (depth < 0 || depth > kCheckpointRecords) depth = 0;
  return 0;
}

void backdelcl(char* checkpoints) {
  if (!checkpoints) return;
  std::int32_t& depth = checkpoint_depth(checkpoints);
  // A depth of 100 is kept, while -1 or 101 becomes 0.
  if (depth < 0 || depth > kCheckpointRecords) depth = 0;
}

int lmcopymem(const char* source, char* destination, int n) {
  // The two ranges may overlap; a zero or negative n copies nothing and is still returned.
  if (n > 0) std::memmove(destination, source, static_cast<std::size_t>(n));
  return n;
}

void spykey_sp(PYINBUF* records, const char* keys, int n, int mode, char* block, PYINBUF* main_records) {
  if (!records || !keys || n <= 0) return;
  n = std::min(n, kMaxParsedKeys);
  char* checkpoints = parse_checkpoints(block);
  inbuf1[0] = keys[0];
  inbuf1[1] = '\0';
  if (n == 1) {
    inbuf1[1] = kWildcard;
    inbuf1[2] = '\0';
    // In mode 2 only the first record is rewritten, and those behind it keep what they hold.
    if (mode == 0) clear_records_from(block, records);
    set_alternative(records[0], keys, 1, 1);
    sppys = 1;
    if (mode == 0 && checkpoints) checkpoint_depth(checkpoints) = 0;
    return;
  }
  const char* region = pinyin_region(block);
  if (!in_double_pinyin()) {
    // Set before the region is checked, so that without a region no alternative of the last parse
    // stays live.
    sppys = 0;
    if (region) qpykey(records, keys, n, syllable_text_table(region), 0, alternative_limit(block, records));
    return;
  }
  if (back1) backdelcl(checkpoints);
  if (mode == 0) {
    if (isbackbz(block, checkpoints) && yjsoms == 0) return;
    addspkey_sp(records, keys, n, 0, block, main_records);
    return;
  }
  // A fresh parse (after a partial commit) feeds the keys one at a time and
  // covers all of them.
  char fed[kMaxParsedKeys + 1];
  std::memcpy(fed, keys, static_cast<std::size_t>(n));
  // Four keys make three calls, with 2, 3 and 4 keys. Each prefix is copied from fed again, so
  // what a call leaves in inbuf1 does not reach the next.
  for (int p = 2; p <= n; ++p) {
    std::memcpy(inbuf1, fed, static_cast<std::size_t>(p));
    inbuf1[p] = '\0';
    addspkey_sp(records, inbuf1, p, 2, block, main_records);
  }
}

int getstrpymcd(const char* phrase, int, char* block, const PYINBUF* alternatives, int) {
  if (!phrase || !alternatives) return 0;
  char codes[kPhraseCodesSize];
  getczpymb(phrase, codes, block);
  const std::size_t n = strnlen(codes, 100);
  const char* table = reading_table(block);
  const auto* text = reinterpret_cast<const unsigned char*>(phrase);
  int best = 0;
  for (int i = 0; i < sppys && i < kParseRecords; ++i) {
    const PYINBUF& alternative = alternatives[i];
    // An alternative may be longer than the phrase but not shorter: a phrase with 6 code bytes is
    // tried against the first 6 of 8, and only those 6 are scored.
    if (n == 0 || code_length(alternative) < n) continue;
    bool fits = true;
    // One index serves both strings, since a GB character and a syllable code take two bytes each.
    for (std::size_t j = 0; j < n && fits; j += 2) {
      pycode1(gb_code(text[j], text[j + 1]), table);
      fits = dzcom1(alternative.codes + j, pybm1, block) != 0;
    }
    if (fits) best = std::max(best, getsypycd(alternative.codes, static_cast<int>(n)));
  }
  return best;
}

// Where the free-form engine reads and writes: the letter frames of the
// character table and the phrase library, the letter blocks, the sentence
// region, the ranked candidate buffer and the position records.
#include <algorithm>
#include <cstring>

#include "common/data_freeform.h"
#include "common/datablock.h"
#include "common/dataload.h"
#include "common/pinyin_tables.h"
#include "common/snapshots.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/freeform/internal.h"
#include "ime/engine/learning/sentence_memory.h"
#include "ime/engine/pinyin/candidate_insert.h"
#include "ime/engine/pinyin/pinyin_state.h"

namespace freeform {

namespace {

// The copy through memcpy is needed because the offsets sit at frame + 2 + 4 x i, which is not
// aligned for a 32-bit load.
std::uint32_t read_u32(const char* at) {
  std::uint32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// Offsets of a frame carry flags in bits 28..30.
constexpr std::uint32_t kOffsetMask = 0x8FFFFFFF;

// Letter blocks: the block of letter L at memo + 64680 + 200 x L.
constexpr std::size_t kLetterBlockBase = 64680;
// Bytes 0 and 1 of a block hold its letter twice. Records then start at 2, 6, 10 and so on up to
// the spare at 198, which makes 50 places for a character.
constexpr std::size_t kBlockFirstRecord = 2;
constexpr std::size_t kBlockRecordStep = 4;
constexpr std::size_t kBlockSpare = 198;

}  // namespace

// The header is the two mark bytes followed by one offset per letter, and a bucket ends where the
// next letter's begins. For 'c', i is 2, so the start is read at byte 10 and the end at byte 14.
// The start must point at the capital pair "CC", or the bucket counts as absent.
std::string_view frame_bucket(const char* frame, std::size_t size, char letter, const char* mark) {
  if (!frame || size < kFreeFormFrameHeader || !is_code_letter(letter)) return {};
  if (std::memcmp(frame, mark, 2) != 0) return {};
  const int i = letter - 'a';
  const std::uint32_t start = read_u32(frame + 2 + 4 * i) & kOffsetMask;
  std::uint32_t end = read_u32(frame + 2 + 4 * (i + 1)) & kOffsetMask;
  if (start < kFreeFormFrameHeader || start + 2 > size) return {};
  // An end that is missing or out of range does not lose the bucket: it then runs to the end of
  // the frame, or to the first NUL.
  if (end <= start || end > size) end = static_cast<std::uint32_t>(size);
  const char capital = static_cast<char>(letter - 'a' + 'A');
  if (frame[start] != capital || frame[start + 1] != capital) return {};
  // A bucket's text ends at the first NUL (a frame read short).
  const char* entries = frame + start + 2;
  return std::string_view(entries, strnlen(entries, end - start - 2));
}

// The library occupies the space from dict_off up to work_off. The tag only selects which mark to
// expect; frame_bucket compares it again, so a library with another tag yields an empty bucket.
std::string_view library_bucket(const char* block, char letter) {
  if (!block || lmmem0.work_off <= lmmem0.dict_off) return {};
  const bool free_form = dict_tags_are(block, kTagFreeForm);
  const char* mark = free_form ? kTagFreeForm : kTagPinyin;
  return frame_bucket(block + lmmem0.dict_off, lmmem0.work_off - lmmem0.dict_off, letter, mark);
}

std::string letter_block_chars(const char* block, char letter) {
  if (!block || letter < 'a' || letter > 'z') return {};
  // The index is the character code itself, not its distance from 'a': the block of 'a' (97) lies
  // at 64680 + 19400 = 84080.
  const std::size_t at = kLetterBlockBase + kLetterBlockSize * static_cast<unsigned char>(letter);
  if (at + kLetterBlockSize > lmmem0.memo_len + 23912u) return {};
  const char* letter_block = block + lmmem0.memo_off + at;
  if (letter_block[0] != letter || letter_block[1] != letter) return {};
  std::string chars;
  for (std::size_t r = kBlockFirstRecord; r <= kBlockSpare; r += kBlockRecordStep) {
    // The first record without a GB character ends the list, so records must be filled without
    // gaps.
    if (!is_gb_char(letter_block + r)) break;
    chars.append(letter_block + r, 2);
  }
  return chars;
}

// Returns only what was newly appended. Characters already listed are skipped, and the first one
// that add_candidate refuses ends the loop.
int list_letter_block(const char* block, char letter) {
  const std::string chars = letter_block_chars(block, letter);
  int listed = 0;
  for (std::size_t i = 0; i < chars.size(); i += 2) {
    const std::string_view c(chars.data() + i, 2);
    if (has_candidate(c)) continue;
    if (!add_candidate(c, {}, kFreeFormFillMark)) break;
    ++listed;
  }
  return listed;
}

// With the whole region both bounds are equal, leaving no gap to jump. Otherwise they come from
// the stored lengths, where a negative value must become 0 before the cast, since -1 would turn
// into a huge size.
SentenceScan sentence_scan(const char* block, bool whole_region) {
  SentenceScan scan{block + lmmem0.sentmem_off, 0, 0};
  if (whole_region) {
    scan.memory_end = lmmem0.sentmem_len;
    scan.end = lmmem0.sentmem_len;
    return scan;
  }
  scan.memory_end = std::min<std::size_t>(static_cast<std::size_t>(std::max(getyjkjscd(0), 0)), kSentenceMemorySize);
  scan.end = std::min<std::size_t>(static_cast<std::size_t>(std::max(getyjkjscd(1), 0)), lmmem0.sentmem_len);
  return scan;
}

// The text goes through the shared scratch pyczout to gain its NUL, so a text must be shorter than
// the scratch. Weights are clamped to what 16 bits hold without 0: 0 becomes 1, 70000 becomes
// 65535.
Added add_ranked(std::string_view text, int weight) {
  Added result;
  if (!hzcbuf || text.empty() || text.size() >= kWorkPhraseSize) return result;
  std::memcpy(pyczout, text.data(), text.size());
  pyczout[text.size()] = '\0';
  const auto w = static_cast<std::uint16_t>(std::clamp(weight, 1, 0xFFFF));
  const int r = pyczaddout(hzcbuf, pyczout, w, 2);
  result.added = r > 0 && r != kInsertRefused;
  // Both flags can be set at once: the text went in, but it pushed the buffer past the mark and
  // the caller should end its search.
  result.stop = r == kInsertRefused || r > static_cast<int>(kFreeFormFillMark);
  return result;
}

int candidate_count() {
  const std::string_view all = candidate_text();
  std::size_t offset = 0;
  CandidateItem item;
  int n = 0;
  while (next_candidate_item(all, offset, item)) ++n;
  return n;
}

// datbuf1[0] is the number of ranked items and item i has its weight at datbuf1[i]. With 3 ranked
// and 5 listed, entries 4 and 5 get the weight and the count becomes 5. Existing weights are kept
// and the count is never lowered.
void rank_appended(std::uint16_t weight) {
  if (!datbuf1) return;
  const int items = std::min(candidate_count(), kMaxPriorities);
  for (int i = datbuf1[0] + 1; i <= items; ++i) datbuf1[i] = weight;
  if (items > datbuf1[0]) datbuf1[0] = static_cast<std::uint16_t>(items);
}

// Entries past n are zeroed so that no weight of an earlier search remains for items added later.
void fywbplclea(int n, std::uint16_t w) {
  if (!datbuf1) return;
  constexpr int kCleared = 999;
  n = std::clamp(n, 0, kCleared);
  datbuf1[0] = static_cast<std::uint16_t>(n);
  for (int i = 1; i <= kCleared; ++i) datbuf1[i] = i <= n ? w : 0;
}

// ---- Position records ------------------------------------------------------------

namespace {

// Indexed by characters per phrase; index 0 is not a slot area, as the record's length lies there.
// Five slots of 2, 4, 6 and 8 bytes fill 4..13, 14..33, 34..63 and 64..103, so the areas adjoin
// and a changed size moves everything behind it.
constexpr std::size_t kSlotsAt[5] = {0, 4, 14, 34, 64};
constexpr std::size_t kFivePlusAt = 104;
constexpr std::size_t kFivePlusSize = 60;
constexpr std::size_t kContextAt = 164;
constexpr std::size_t kContextSize = 950;
constexpr std::size_t kScoresAt = 1114;
// This is also the score word of slot 4 in the four-character row (1114 + 30 + 8), so
// clear_slots(4) and set_score(4, 4, ...) overwrite the first segment.
constexpr std::size_t kFirstSegmentAt = 1152;
static_assert(kContextAt + kContextSize == kScoresAt, "the context text ends where the scores begin");
static_assert(kScoresAt + 4 * 10 == kRecordSize - 2, "four score rows and the record's last word");

}  // namespace

// The area must have room for all 28 records, or none is handed out. Check valid() first: the
// other methods use the pointer unchecked. The record is a view, so copies of it write to the same
// bytes.
PositionRecord position_record(char* block, int position) {
  if (!block || position < 0 || position >= kRecordCount || lmmem0.posrec_len < kRecordCount * kRecordSize)
    return PositionRecord(nullptr);
  return PositionRecord(block + lmmem0.posrec_off + kRecordSize * static_cast<std::size_t>(position));
}

int PositionRecord::length() const {
  std::int32_t v;
  std::memcpy(&v, at_, sizeof v);
  return v;
}

void PositionRecord::set_length(int length) {
  const std::int32_t v = length;
  std::memcpy(at_, &v, sizeof v);
}

void PositionRecord::clear() { std::memset(at_, 0, kRecordSize); }

// Phrases and their score row go together. For 3 characters that is 30 bytes from 34 and the 10
// score bytes from 1134.
void PositionRecord::clear_slots(int characters) {
  std::memset(at_ + kSlotsAt[characters], 0, kMaxSlots * 2 * static_cast<std::size_t>(characters));
  std::memset(at_ + kScoresAt + 10 * static_cast<std::size_t>(characters - 1), 0, 10);
}

// A cleared slot reads as empty because zero bytes are not GB characters. The view points into the
// record, so a later put_slot or swap_slots changes what it shows.
std::string_view PositionRecord::slot(int characters, int s) const {
  const std::size_t width = 2 * static_cast<std::size_t>(characters);
  const char* p = at_ + kSlotsAt[characters] + width * static_cast<std::size_t>(s);
  for (std::size_t i = 0; i < width; i += 2)
    if (!is_gb_char(p + i)) return {};
  return std::string_view(p, width);
}

// Stores the phrase only; its score must be set separately with set_score.
bool PositionRecord::put_slot(int characters, int s, std::string_view phrase) {
  const std::size_t width = 2 * static_cast<std::size_t>(characters);
  if (s < 0 || s >= kMaxSlots || phrase.size() != width) return false;
  std::memcpy(at_ + kSlotsAt[characters] + width * static_cast<std::size_t>(s), phrase.data(), width);
  return true;
}

// Looks at all five slots, also behind a gap. An empty phrase matches any unfilled slot.
bool PositionRecord::has_slot(int characters, std::string_view phrase) const {
  for (int s = 0; s < kMaxSlots; ++s)
    if (slot(characters, s) == phrase) return true;
  return false;
}

// Counts from the front up to the first gap, so the result is also the next free slot; 5 means
// full, an index put_slot refuses.
int PositionRecord::filled_slots(int characters) const {
  int n = 0;
  while (n < kMaxSlots && !slot(characters, n).empty()) ++n;
  return n;
}

// The scores move with their phrases, so each slot keeps its own score.
void PositionRecord::swap_slots(int characters, int a, int b) {
  const std::size_t width = 2 * static_cast<std::size_t>(characters);
  char* base = at_ + kSlotsAt[characters];
  for (std::size_t i = 0; i < width; ++i) std::swap(base[width * a + i], base[width * b + i]);
  const std::uint16_t sa = score(characters, a);
  set_score(characters, a, score(characters, b));
  set_score(characters, b, sa);
}

// One row of five 16-bit scores per phrase length: score(3, 2) is read at 1114 + 20 + 4 = 1138.
std::uint16_t PositionRecord::score(int characters, int s) const {
  std::uint16_t v;
  std::memcpy(&v, at_ + kScoresAt + 10 * static_cast<std::size_t>(characters - 1) + 2 * static_cast<std::size_t>(s),
              sizeof v);
  return v;
}

void PositionRecord::set_score(int characters, int s, std::uint16_t score) {
  std::memcpy(at_ + kScoresAt + 10 * static_cast<std::size_t>(characters - 1) + 2 * static_cast<std::size_t>(s),
              &score, sizeof score);
}

std::string PositionRecord::five_plus() const {
  return std::string(at_ + kFivePlusAt, strnlen(at_ + kFivePlusAt, kFivePlusSize - 1));
}

void PositionRecord::set_five_plus(std::string_view text) {
  // Rounding down to an even size avoids cutting a two-byte character in half: at most 58 bytes,
  // 29 characters, are kept, and the zero fill supplies the NUL.
  const std::size_t n = std::min(text.size(), kFivePlusSize - 1) & ~std::size_t{1};
  std::memcpy(at_ + kFivePlusAt, text.data(), n);
  std::memset(at_ + kFivePlusAt + n, 0, kFivePlusSize - n);
}

std::string_view PositionRecord::context() const {
  return std::string_view(at_ + kContextAt, strnlen(at_ + kContextAt, kContextSize - 1));
}

// Pieces are joined without a separator. With 900 bytes used, a piece of 49 still fits and one of
// 50 is refused whole.
bool PositionRecord::add_context(std::string_view piece) {
  const std::size_t used = context().size();
  // The text stays inside its 950 bytes, NUL included: a piece that does not
  // fit is left out rather than run over the scores behind it.
  if (used + piece.size() + 1 > kContextSize) return false;
  std::memcpy(at_ + kContextAt + used, piece.data(), piece.size());
  at_[kContextAt + used + piece.size()] = '\0';
  return true;
}

void PositionRecord::clear_context() { std::memset(at_ + kContextAt, 0, kContextSize); }

int PositionRecord::first_segment() const { return static_cast<unsigned char>(at_[kFirstSegmentAt]); }

// Only 0 to 255 survive the single byte. The high byte is zeroed so that no part of an old score
// stays in the word.
void PositionRecord::set_first_segment(int length) {
  at_[kFirstSegmentAt] = static_cast<char>(length);
  at_[kFirstSegmentAt + 1] = 0;
}

}  // namespace freeform

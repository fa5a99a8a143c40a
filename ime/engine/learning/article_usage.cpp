/*
 * Raises the counters of the article index held in the data block by the phrases a finished
 * sentence uses, then sorts the records by those counters. yjsjsy0 lists the records, adds the
 * hits that sosywjcz finds in each body, and only afterwards lets order_records move anything.
 * Records lie end to end with no table of positions, so offsets come from walking the index and go
 * stale once a record moves.
 */
#include "ime/engine/learning/article_usage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/articles.h"
#include "common/datablock_layout.h"
#include "common/debuglog.h"
#include "common/keyvalue.h"
#include "ime/engine/learning/gb_chars.h"

namespace {

struct Record {
  std::size_t offset;
  std::size_t length;
};

// The records of the index from its start up to the first broken one.
std::vector<Record> index_records(const char* index, std::size_t room) {
  std::vector<Record> records;
  std::size_t offset = 0;
  while (offset < room) {
    const std::size_t available = room - offset;
    if (!issycz(index + offset, available)) break;
    const std::size_t length = article_record_length(index + offset, available);
    // A zero length would leave offset where it is and loop for ever, so it ends the walk like a
    // broken record.
    if (length == 0) break;
    records.push_back({offset, length});
    offset += length;
  }
  return records;
}

long counter_of(const char* record) {
  // The extra zero byte ends the number, so strtol can't run on into whatever follows the
  // fixed-width field.
  char digits[kRecordCounterWidth + 1] = {};
  std::memcpy(digits, record + kRecordCounterOff, kRecordCounterWidth);
  return std::strtol(digits, nullptr, 10);
}

bool sentence_starts_with(const char* sentence, std::size_t sentence_length, const char* run, std::size_t bytes) {
  return bytes <= sentence_length && std::memcmp(sentence, run, bytes) == 0;
}

// Moves records so that, from the first on, each position takes the first
// record of the highest counter among those from it on; stops once a
// position already holds it. Returns whether a record from beyond the
// loaded texts moved up.
bool order_records(char* index, std::size_t room, bool& moved) {
  bool reload = false;
  std::vector<Record> records = index_records(index, room);
  for (std::size_t position = 0; position < records.size(); ++position) {
    std::size_t best = position;
    // Starting from 0 with a strict comparison means a record with counter 0 is never picked, and
    // among equal counters the earliest wins. Counters 5, 9, 7 become 9, 5, 7 and then 9, 7, 5.
    long best_counter = 0;
    for (std::size_t r = position; r < records.size(); ++r) {
      const long counter = counter_of(index + records[r].offset);
      if (counter > best_counter) {
        best = r;
        best_counter = counter;
      }
    }
    if (best == position) break;
    const Record chosen = records[best];
    // The shift below overwrites the chosen record, so its bytes are saved first. With lengths 40,
    // 50 and 30, moving the third to the front shifts 90 bytes up by 30 and fills the first 30;
    // anything behind it stays put.
    const std::string copy(index + chosen.offset, chosen.length);
    const std::size_t at = records[position].offset;
    std::memmove(index + at + chosen.length, index + at, chosen.offset - at);
    std::memcpy(index + at, copy.data(), copy.length());
    moved = true;
    if (static_cast<int>(best) >= wzsyzs0) reload = true;
    records = index_records(index, room);
  }
  return reload;
}

}  // namespace

// A run counts only when the sentence begins with the whole of it, so a run longer than the rest
// of the sentence adds nothing. The caller passes each later start of the sentence to find phrases
// further in.
int sosywjcz(const char* text, std::size_t length, const char* sentence, std::size_t sentence_length) {
  int count = 0;
  std::size_t i = 0;
  while (i < length) {
    if (learning::char_len(text, i, length) != 2) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < length && learning::char_len(text, i, length) == 2) i += 2;
    const std::size_t bytes = i - start;
    if (bytes >= 4 && sentence_starts_with(sentence, sentence_length, text + start, bytes)) ++count;
  }
  return count;
}

void yjsjsy0(const char* sentence, char* block) {
  // The length test also keeps the unsigned subtraction for room from wrapping.
  if (!sentence || !block || lmmem0.autocz_len <= kArticleIndexOff) return;
  char* index = block + lmmem0.autocz_off + kArticleIndexOff;
  const std::size_t room =
      std::min<std::size_t>(kArticleIndexMax, lmmem0.autocz_len - kArticleIndexOff - 1);
  const std::vector<Record> records = index_records(index, room);
  if (records.empty()) return;
  const std::size_t length = strnlen(sentence, 300);
  for (const Record& record : records) {
    const char* body = index + record.offset + kRecordHeaderSize;
    const std::size_t body_length = record.length > kRecordHeaderSize ? record.length - kRecordHeaderSize : 0;
    int count = 0;
    // A run needs at least four bytes, so starts with two or fewer bytes left can't match and are
    // not tried.
    for (std::size_t p = 0; p + 2 < length; p += learning::char_len(sentence, p, length))
      count += sosywjcz(body, body_length, sentence + p, length - p);
    if (count > 0) setsyczsj(index + record.offset + kRecordCounterOff, counter_of(index + record.offset) + count,
                             kRecordCounterWidth);
  }
  bool moved = false;
  const bool reload = order_records(index, room, moved);
  // Without a move nothing is saved here, and the raised counters stay in the block alone.
  if (!moved) return;
  if (!wwzksjwj(block)) log_error("article index: the new order could not be saved");
  if (reload) readlmhotsj(block, lmmem0, 0);
}

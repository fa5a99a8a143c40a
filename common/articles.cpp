/*
 * Walks an index of variable-length article records, each carrying its own length in decimal
 * digits, and loads the texts the records name into a shared data block. An index read from disk
 * is unscrambled in place, record by record; before writing, a copy is scrambled the same way. The
 * block's corpus area holds the hot words first and the article texts behind them, so readhotwords
 * has to run before readlmhotsj, which starts at the length left in lmhotcd. Each walk stops at
 * the first record whose length cannot be used, because nothing else tells where the next one
 * begins.
 */
#include "common/articles.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "common/block_writes.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "common/keyvalue.h"
#include "common/scrambler.h"

// The number of articles whose text the last readlmhotsj call loaded; zero after a call that gave
// up early.
int wzsyzs0 = 0;
// Bytes of hot words at the start of the corpus, and so the offset where the article texts begin.
std::uint32_t lmhotcd = 0;

namespace {

constexpr std::size_t kMaxTopKey = 100;

// A decimal number at the start of a field, up to its first non-digit.
std::size_t field_number(const char* field, int width) {
  std::size_t value = 0;
  // With a width of 4, "07a9" gives 7. A field without a leading digit gives 0, which the length
  // checks treat as unusable.
  for (int i = 0; i < width && field[i] >= '0' && field[i] <= '9'; ++i)
    value = value * 10 + static_cast<std::size_t>(field[i] - '0');
  return value;
}

std::size_t claimed_length(const char* record, std::size_t available) {
  if (available < kRecordLengthOff + kRecordLengthWidth) return 0;
  return field_number(record + kRecordLengthOff, kRecordLengthWidth);
}

// Logs a record whose length cannot be used, unless the walk merely
// reached the zero bytes behind the index.
void report_unusable_length(const char* record, std::size_t available, std::size_t offset) {
  const std::size_t claimed = claimed_length(record, available);
  if (claimed > available) {
    log_error("article index: the record at " + std::to_string(offset) + " claims " +
              std::to_string(claimed) + " bytes, only " + std::to_string(available) +
              " are left; the index ends there");
  } else if (record[0] != '\0') {
    log_error("article index: no usable record length at " + std::to_string(offset) +
              "; the index ends there");
  }
}

// Offsets below the header size would make the index or corpus overlap the block's header, so such
// a layout is refused before a pointer is formed from it.
bool has_layout(const LMMEM& layout) {
  return layout.autocz_off >= kHeaderSize && layout.sentmem_off >= kHeaderSize;
}

// Bytes of the index area that records may use (one more holds the zero).
std::size_t index_room(const LMMEM& layout) {
  // The sizes are unsigned: without this test a short area would wrap round to a huge room.
  if (layout.autocz_len <= kArticleIndexOff) return 0;
  return std::min<std::size_t>(kArticleIndexMax, layout.autocz_len - kArticleIndexOff - 1);
}

// Bytes of the text corpus that texts may use (one more holds the zero).
std::size_t corpus_room(const LMMEM& layout) {
  if (layout.sentmem_len <= kCorpusOff) return 0;
  return layout.sentmem_len - kCorpusOff - 1;
}

// Reads the article text of a record to `to`, at most `room` bytes; -1 when
// the record names no usable text file.
long read_article_text(const char* record, std::size_t length, char* to, std::size_t room) {
  const std::string name = article_name(record, length);
  if (name.empty()) return -1;
  const std::string path = data_path(std::string(kArticleTextFolder) + "/" + name + ".txt");
  LmFile file = lmopen0(path, 1);
  if (!file.ok()) return -1;
  return static_cast<long>(lmread(file, to, room));
}

}  // namespace

// The size test comes first so that the comparisons stay inside the record. The tags sit at fixed
// places, which leaves four bytes after "ST=" and nine after "CD=".
bool issycz(const char* record, std::size_t available) {
  return record && available >= kRecordHeaderSize && std::memcmp(record, "ST=", 3) == 0 &&
         std::memcmp(record + 7, "CD=", 3) == 0 && std::memcmp(record + 19, "FN=", 3) == 0;
}

// Returns 0 both for a missing length and for one that runs past the available bytes. Callers must
// stop on 0, since adding it to their offset would loop forever.
std::size_t article_record_length(const char* record, std::size_t available) {
  if (!record) return 0;
  const std::size_t length = claimed_length(record, available);
  return length <= available ? length : 0;
}

// The name becomes part of a path below the article folder, so it may neither contain a separator
// nor climb upwards. A harmless "a..b" is refused too.
bool is_safe_article_name(std::string_view name) {
  return !name.empty() && name.size() <= kArticleNameMax && name.find('/') == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

std::string article_name(const char* record, std::size_t length) {
  if (!record) return {};
  char value[kGetlmstr0Max + 1];
  getlmstr0(record, length, "FN=", value);
  const std::string name(value);
  if (name.empty()) return {};
  if (!is_safe_article_name(name)) {
    log_error("article index: refused the article name \"" + name.substr(0, 40) + "\"");
    return {};
  }
  return name;
}

// Scrambles (mode 1) or unscrambles (any other mode) the records in place and returns the length
// walked. The record length is read before the bytes are unscrambled, so it has to lie in the part
// that stays plain. Records no longer than kRecordScrambledFrom are passed over unchanged and
// without a header check.
std::size_t reasywjqm(char* buffer, std::size_t length, int mode) {
  if (!buffer) return 0;
  std::size_t offset = 0;
  while (offset < length) {
    char* record = buffer + offset;
    const std::size_t available = length - offset;
    const std::size_t size = article_record_length(record, available);
    if (size == 0) {
      report_unusable_length(record, available, offset);
      break;
    }
    if (size > kRecordScrambledFrom) {
      if (mode == 1) {
        // Checked before scrambling here but after unscrambling below, so that the header test
        // sees plain text in both directions.
        if (!issycz(record, size)) break;
        lmfilejm0(record + kRecordScrambledFrom, size - kRecordScrambledFrom);
      } else {
        lmfilejm1(record + kRecordScrambledFrom, size - kRecordScrambledFrom);
        if (!issycz(record, size)) {
          log_error("article index: damaged record at " + std::to_string(offset) +
                    "; the index ends there");
          // The damaged record is already unscrambled in place, and the returned length includes
          // it.
          return offset + size;
        }
      }
    }
    offset += size;
  }
  return offset;
}

namespace {

std::size_t read_index(std::string_view name, char* buffer, std::size_t max, int where) {
  if (!buffer) return 0;
  const std::size_t n = lmreadwj(name, buffer, max, where);
  // The terminator goes behind the bytes read, so the buffer needs one byte more than `max`.
  buffer[n] = '\0';
  reasywjqm(buffer, n, 0);
  return n;
}

bool write_index(const std::string& name, const char* buffer, std::size_t length) {
  if (!buffer && length > 0) return false;
  if (length == 0) {
    // An empty index leaves no file behind (the shipped one applies again).
    const std::string path = data_path(name);
    if (path.empty()) return false;
    // A file that is already absent counts as success, so clearing an empty index twice does no
    // harm.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    log_error("writesywj: cannot remove " + path + ": " + std::strerror(errno));
    return false;
  }
  // The caller's copy stays plain: the engines read the block's while this
  // runs. The file is replaced whole, so a crash never leaves a cut index.
  std::string file(buffer, length);
  reasywjqm(file.data(), file.size(), 1);
  return lmwsjwj(name, file.data(), file.size());
}

}  // namespace

// For example, 3 gives "cfilesy3.zvd".
std::string article_index_file(int n) { return "cfilesy" + std::to_string(n) + ".zvd"; }

std::size_t readsywj(char* buffer, std::size_t max) {
  return read_index(kArticleIndexFile, buffer, max, kDataThenInstall);
}

std::size_t readsywj(char* buffer, std::size_t max, int n) {
  return read_index(article_index_file(n), buffer, max, kDataOnly);
}

bool writesywj(const char* buffer, std::size_t length) { return write_index(kArticleIndexFile, buffer, length); }

bool writesywj(const char* buffer, std::size_t length, int n) {
  return write_index(article_index_file(n), buffer, length);
}

// Measures the index in the block by walking its valid records, stores the result in article_len
// and saves that many bytes. With no valid first record the length is 0, and write_index then
// removes the file. article_len is updated even if the save fails.
bool wwzksjwj(char* base) {
  if (!base || !has_layout(lmmem0)) return false;
  char* index = base + lmmem0.autocz_off + kArticleIndexOff;
  const std::size_t room = index_room(lmmem0);
  std::size_t offset = 0;
  while (offset < room) {
    const std::size_t available = room - offset;
    if (!issycz(index + offset, available)) break;
    const std::size_t size = article_record_length(index + offset, available);
    if (size == 0) break;
    offset += size;
  }
  lmmem0.article_len = static_cast<std::uint32_t>(offset);
  return writesywj(index, offset);
}

std::uint32_t readhotwords(char* base, const LMMEM& layout) {
  lmhotcd = 0;
  if (!base || !has_layout(layout)) return 0;
  char* corpus = base + layout.sentmem_off + kCorpusOff;
  const std::size_t room = corpus_room(layout);
  const std::size_t hot = lmreadwj(kHotWordsFile, corpus, std::min(kHotWordsMax, room), kDataOnly);
  // The first read is capped at `room`, so `room - hot` cannot wrap below zero.
  const std::size_t extra =
      lmreadwj(kHotWordsExtraFile, corpus + hot, std::min(kHotWordsExtraMax, room - hot), kDataOnly);
  lmhotcd = static_cast<std::uint32_t>(hot + extra);
  if (room > 0) corpus[lmhotcd] = '\0';
  note_article_texts_written();  // the prediction indexes these texts
  return lmhotcd;
}

int readlmhotsj(char* base, const LMMEM& layout, int mode) {
  wzsyzs0 = 0;
  if (!base || !has_layout(layout)) return 0;
  char* index = base + layout.autocz_off + kArticleIndexOff;
  // Caps the recorded length at the index area, so a wrong article_len cannot lead the walk
  // outside it.
  const std::size_t index_length = std::min<std::size_t>(layout.article_len, index_room(layout));
  const std::size_t room = corpus_room(layout);
  if (room == 0) return 0;
  // The texts follow the hot words, never over them.
  const std::size_t start = std::min<std::size_t>(lmhotcd, room);
  char* texts = base + layout.sentmem_off + kCorpusOff + start;
  const std::size_t limit = std::min(kArticleTextsMax, room - start);

  std::size_t total = 0;
  int count = 0;
  std::size_t offset = 0;
  while (offset < index_length) {
    char* record = index + offset;
    const std::size_t available = index_length - offset;
    if (!issycz(record, available)) break;
    const std::size_t size = article_record_length(record, available);
    if (size == 0) {
      report_unusable_length(record, available, offset);
      break;
    }
    // A record without a readable text gives -1 and is skipped without ending the walk; an empty
    // file gives 0 and still counts as an article.
    const long n = read_article_text(record, size, texts + total, limit - total);
    if (n >= 0) {
      total += static_cast<std::size_t>(n);
      ++count;
      if (total >= limit) break;
    }
    // Only a counter that is not already zero is written, which leaves unchanged records in the
    // shared block untouched.
    if (mode == 1 && field_number(record + kRecordCounterOff, kRecordCounterWidth) != 0)
      setsyczsj(record + kRecordCounterOff, 0, kRecordCounterWidth);
    offset += size;
  }
  // Stays within the corpus even when the texts fill it, because corpus_room keeps one byte back
  // for this zero.
  texts[total] = '\0';
  note_article_texts_written();  // the prediction indexes these texts
  wzsyzs0 = count;
  return count;
}

// Tells whether `text` begins with `key`: "abc" matches the key "ab", but "a" does not. An empty
// key would match everything, so it is refused, as is one longer than kMaxTopKey.
bool istoptext(const char* text, const char* key, int /*ignored*/) {
  if (!text || !key) return false;
  const std::size_t n = std::strlen(key);
  if (n == 0 || n > kMaxTopKey) return false;
  return std::strncmp(text, key, n) == 0;
}

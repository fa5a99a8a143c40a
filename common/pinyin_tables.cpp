#include "common/pinyin_tables.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/block_writes.h"
#include "common/datablock_layout.h"
#include "common/debuglog.h"
#include "common/fileio.h"
#include "common/settings.h"

char smb[5] = {};
char mhymb[20] = {};
char vym = 0;
char ymb[8] = {};

namespace {

// The final codes whose keys go into mhymb, slot by slot.
constexpr char kFuzzyFinalCodes[] = "h1j3a6lyo2zvfpg4md";
constexpr std::size_t kFuzzyFinalSlots = sizeof kFuzzyFinalCodes - 1;  // 18
// Without double Pinyin the first 16 slots hold the codes themselves.
constexpr std::size_t kFullPinyinFuzzySlots = 16;
static_assert(kFuzzyFinalSlots <= sizeof mhymb);

constexpr char kUmlautFinalCode = '5';
constexpr char kPairedFinals[] = {'7', 'n', 'g', 'f', 'h', 'j'};
// The ch/sh/zh lines sit in a key file's header, within its first bytes.
constexpr std::size_t kRetroflexScan = 150;
constexpr int kLetterBlockFirstCount = 57;
constexpr int kLetterBlockLowestCount = 48;

bool is_line_end(unsigned char c) { return c < 0x20; }

// One line of a text table: the bytes between line ends.
struct Line {
  const char* text;
  std::size_t size;
};

// Calls visit(line) for every non-empty line of text[from, end) until it
// returns false.
template <typename Visit>
void for_each_line(const char* text, std::size_t from, std::size_t end, Visit visit) {
  std::size_t i = from;
  while (i < end) {
    while (i < end && is_line_end(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t start = i;
    while (i < end && !is_line_end(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start && !visit(Line{text + start, i - start})) return;
  }
}

// Where a key file's lines start: after the line that holds its first run
// of '*'. A file without one has no lines (size is returned).
std::size_t key_lines_start(const char* key_file, std::size_t size) {
  const void* star = std::memchr(key_file, '*', size);
  if (!star) return size;
  std::size_t i = static_cast<std::size_t>(static_cast<const char*>(star) - key_file);
  while (i < size && !is_line_end(static_cast<unsigned char>(key_file[i]))) ++i;
  return i;
}

// smb[0..2] := the byte three places after each "ch", "sh", "zh" among the
// first positions of text; the last occurrence wins.
void set_retroflex_keys(const char* text, std::size_t size) {
  const std::size_t scan = std::min(kRetroflexScan, size > 3 ? size - 3 : 0);
  for (std::size_t i = 0; i < scan; ++i) {
    if (text[i + 1] != 'h') continue;
    switch (text[i]) {
      case 'c': smb[0] = text[i + 3]; break;
      case 's': smb[1] = text[i + 3]; break;
      case 'z': smb[2] = text[i + 3]; break;
      default: break;
    }
  }
}

// Reads a table file over its whole area: when the file is there, the area
// keeps nothing of an earlier load (a shorter scheme or key file must not
// leave lines of the previous layout behind); when it is missing, the area
// stays as it was.
std::size_t load_whole_area(const char* name, int where, char* area, std::size_t size) {
  const std::size_t n = lmreadwj(name, area, size, where);
  if (n > 0) std::memset(area + n, 0, size - n);
  return n;
}

bool is_gb_pair(const unsigned char* p, std::size_t available) {
  return available >= 2 && p[0] > 0x80 && p[1] > 0x3F;
}

// Offset just after the first ASCII byte equal to `letter` in the list, or
// size when there is none. The walk steps over two-byte characters, whose
// trail bytes may equal a letter.
std::size_t find_letter(const unsigned char* list, std::size_t size, char letter) {
  std::size_t i = 0;
  while (i < size && list[i] != 0) {
    if (is_gb_pair(list + i, size - i)) {
      i += 2;
      continue;
    }
    if (list[i] == static_cast<unsigned char>(letter)) return i + 1;
    ++i;
  }
  return size;
}

void build_letter_block(char* block, char letter, const unsigned char* list, std::size_t size) {
  block[0] = block[1] = letter;
  std::size_t out = 2;
  std::size_t i = find_letter(list, size, letter);
  for (std::size_t entry = 0; entry < kLetterBlockMaxEntries && is_gb_pair(list + i, size - i);
       ++entry, i += 2, out += 4) {
    const int count = std::max(kLetterBlockFirstCount - static_cast<int>(entry), kLetterBlockLowestCount);
    block[out] = static_cast<char>(list[i]);
    block[out + 1] = static_cast<char>(list[i + 1]);
    block[out + 2] = static_cast<char>(count & 0xFF);
    block[out + 3] = static_cast<char>(count >> 8);
  }
  std::memset(block + out, ' ', kLetterBlockSize - out);
}

// Fills bytes 0-2 of a key record: the key in upper case, then its lower
// case and a blank, or the initial whose double-Pinyin key it is.
void start_key_record(char* record, char key) {
  std::memset(record, 0, kKeyRecordSize - 1);
  const bool semicolon = key == ';';
  record[0] = semicolon ? ';' : static_cast<char>(key - 'a' + 'A');
  record[1] = semicolon ? ' ' : key;
  record[2] = ' ';
  static constexpr const char* kInitials[] = {"ch", "sh", "zh"};
  for (int k = 0; k < 3; ++k) {
    if (smb[k] == key) {
      record[1] = kInitials[k][0];
      record[2] = kInitials[k][1];
      break;
    }
  }
}

// Notes a key-file line in the global key tables.
void note_key_line(char code, char key) {
  if (code == kUmlautFinalCode) {
    vym = key;
    return;
  }
  const char* slot = std::strchr(kFuzzyFinalCodes, code);
  if (code != 0 && slot) mhymb[slot - kFuzzyFinalCodes] = key;
}

bool settings_loaded() {
  return szsj1.state_marker == kMarkerLoaded || szsj1.state_marker == kMarkerChanged;
}

}  // namespace

DoublePinyinLayout double_pinyin_layout_files(int layout) {
  switch (layout) {
    case 2: return {"lmspk2.txt", "lmpykey3.txt", kInstallOnly};
    case 3: return {"lmspk3.txt", "lmpykey2.txt", kInstallOnly};
    case 4: return {"lmspk4.txt", "lmpykey5.txt", kDataThenInstall};
    default: return {"lmspk1.txt", "lmpykey4.txt", kInstallOnly};
  }
}

char getymzh(char code, const char* key_file, std::size_t key_file_size) {
  if (!key_file) return 0;
  char key = 0;
  for_each_line(key_file, key_lines_start(key_file, key_file_size), key_file_size, [&](Line line) {
    if (line.size < 2 || line.text[0] != code) return true;
    key = line.text[1];
    return false;
  });
  return key;
}

void spkeyzh(char* scheme, std::size_t scheme_size, const char* key_file, std::size_t key_file_size) {
  if (!scheme || !key_file) return;
  for_each_line(scheme, 0, scheme_size, [&](Line line) {
    // A line too short to name its final has nothing to adapt.
    if (line.size >= 5) scheme[(line.text - scheme) + 1] = getymzh(line.text[4], key_file, key_file_size);
    return true;
  });
}

void getym(const char* pinyin, char code, char* out, std::size_t out_size) {
  if (!pinyin || !out || out_size < 5) return;
  for_each_line(pinyin, kPyKeyTableOff + kPyFinalsFrom, kPyKeyTableOff + kPyFinalsEnd, [&](Line line) {
    if (line.text[line.size - 1] != code) return true;
    std::size_t n = 0;
    while (n < 4 && n < line.size && static_cast<unsigned char>(line.text[n]) > ' ') {
      out[n] = line.text[n];
      ++n;
    }
    out[n] = '\0';
    return false;
  });
}

void spskey(const char* pinyin, char* records, std::size_t records_size) {
  if (!pinyin || !records) return;
  if (records_size < kKeyRecordsAreaSize) {
    log_error("spskey: the key-record area is too small");
    return;
  }
  vym = 0;
  std::memcpy(records + kKeyOrderTextOff, kKeyOrder, sizeof kKeyOrder);
  const char* key_file = pinyin + kPyKeyFileOff;
  set_retroflex_keys(key_file, kPyKeyFileSize);
  smb[3] = 0;
  std::memset(mhymb, 0, sizeof mhymb);

  const std::size_t lines_from = key_lines_start(key_file, kPyKeyFileScanned);
  for (std::size_t k = 0; k < kKeyRecordCount; ++k) {
    const char key = kKeyOrder[k];
    char* record = records + k * kKeyRecordSize;
    start_key_record(record, key);
    int finals = 0;
    for_each_line(key_file, lines_from, kPyKeyFileScanned, [&](Line line) {
      if (line.size < 2) return true;
      note_key_line(line.text[0], line.text[1]);
      if (line.text[1] != key) return true;
      getym(pinyin, line.text[0], record + (finals == 0 ? 3 : 8), 5);
      return ++finals < 2;
    });
  }
  if (!szsj1.double_pinyin) {
    std::memset(mhymb, 0, sizeof mhymb);
    std::memcpy(mhymb, kFuzzyFinalCodes, kFullPinyinFuzzySlots);
  }
}

char lmpym11(char c) {
  if (c == 'a' || c == 'e') return 'o';
  if (szsj1.double_pinyin) {
    if (c == 'i') return smb[0];
    if (c == 'u') return smb[1];
    if (c == 'v') return smb[2];
  }
  return c;
}

void lmzhmb(char* pinyin, int status) {
  if (!pinyin || pinyin[kPyMarkerOff] != 0) return;
  lmreadwj("lmpykey0.txt", pinyin + kPyKeyTableOff, kPyKeyTableSize, kInstallOnly);
  lmreadwj("lumopymb.ov1", pinyin + kPyReadingOff, kPyReadingSize, kInstallOnly);
  // The retroflex keys must be those of the layout in use, whichever it is.
  const DoublePinyinLayout layout = double_pinyin_layout_files(szsj1.double_pinyin_layout);
  lmreadwj(layout.key_file, pinyin + kPyKeyFileCopyOff, kPyKeyFileCopySize, layout.key_file_lookup);
  set_retroflex_keys(pinyin + kPyKeyFileCopyOff, kPyKeyFileCopySize);
  smb[3] = 'a';
  std::memset(ymb, 0, sizeof ymb);
  std::memcpy(ymb, kPairedFinals, sizeof kPairedFinals);

  auto* table = reinterpret_cast<unsigned char*>(pinyin + kPyReadingOff);
  for (std::size_t i = 0; i < kPyReadingConvertedBytes; i += 2) {
    const unsigned char c = table[i];
    if (c == 0) continue;
    const auto letter = static_cast<unsigned char>(c + 48);
    table[i] = static_cast<unsigned char>((letter & 0x80) | (lmpym11(static_cast<char>(letter & 0x7F)) & 0x7F));
    table[i + 1] = static_cast<unsigned char>(table[i + 1] + 48);
  }
  pinyin[kPyMarkerOff] = static_cast<char>(status == 1 ? 2 : 1);
  note_tables_written();  // the readings and keys that lookups keep answers from
}

int readjmhz(char* blocks, const char* letters, std::size_t letters_size, std::size_t length) {
  if (!blocks) return 0;
  if (length == kLetterBlocksSize && blocks[0] == 'a' && blocks[1] == 'a') return 26;
  const auto* list = reinterpret_cast<const unsigned char*>(letters);
  if (!list) letters_size = 0;
  for (std::size_t k = 0; k < kLetterBlockCount; ++k)
    build_letter_block(blocks + k * kLetterBlockSize, static_cast<char>('a' + k), list, letters_size);
  return 26;
}

void readpy1(char* base) {
  if (!base || !settings_loaded()) return;
  if (lmmem0.pinyin_off < kHeaderSize || lmmem0.memo_off < kHeaderSize ||
      lmmem0.softkey_off < kHeaderSize) {
    log_error("readpy1: the data block has no layout yet");
    return;
  }
  char* pinyin = base + lmmem0.pinyin_off;
  char* memo = base + lmmem0.memo_off;

  lmreadwj("lmpykey0.txt", pinyin + kPyKeyTableOff, kPyKeyTableSize, kInstallOnly);
  lmreadwj("lumopymb.ov1", pinyin + kPyReadingOff, kPyReadingSize, kInstallOnly);
  pinyin[kPyMarkerOff] = 0;
  lmreadwj("pyqspmb.txt", pinyin + kPySyllableOff, kPySyllableSize, kInstallOnly);

  const DoublePinyinLayout layout = double_pinyin_layout_files(szsj1.double_pinyin_layout);
  load_whole_area(layout.scheme, kInstallOnly, pinyin + kPySchemeOff, kPySchemeSize);
  load_whole_area(layout.key_file, layout.key_file_lookup, pinyin + kPyKeyFileOff, kPyKeyFileSize);
  spkeyzh(pinyin + kPySchemeOff, kPySchemeSize, pinyin + kPyKeyFileOff, kPyKeyFileSize);

  lmreadwj("lmpyjm1.txt", pinyin + kPyLetterListOff, kPyLetterListSize, kInstallOnly);
  lmreadwj("lmpyjm2.txt", pinyin + kPyPinnedLettersOff, kPyPinnedLettersSize, kDataOnly);

  char* blocks = memo + kLetterBlocksOff;
  const std::size_t user_blocks = lmreadwj("lmpyjm2.txt", blocks, kLetterBlocksSize, kDataOnly);
  readjmhz(blocks, pinyin + kPyLetterListOff, kPyLetterListTextSize, user_blocks);

  char* recent = memo + kRecentPhrasesOff;
  recent[lmreadwj("pycz23.txt", recent, kRecentPhrasesMax, kDataOnly)] = '\0';

  spskey(pinyin, base + lmmem0.softkey_off + kKeyRecordsOff, kKeyRecordsAreaSize);
  lmzhmb(pinyin, 0);
}

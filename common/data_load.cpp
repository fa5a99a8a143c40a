// The start-up load: the fixed tables and the user memories of the data
// block (readsjwj0), inside the whole start-up sequence (lmloadwj).

#include <cstdio>
#include <cstring>
#include <string>

#include "common/block_files.h"
#include "common/block_writes.h"
#include "common/data_checks.h"
#include "common/data_freeform.h"
#include "common/data_places.h"
#include "common/datablock.h"
#include "common/dataload.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "common/phrase_list.h"
#include "common/pinyin_tables.h"
#include "common/scrambler.h"
#include "common/settings.h"

int czfistdq = 0;
std::atomic<int> lmstrat3{0};
std::atomic<int> tjstrat{0};
int xzwberrbz0 = 0;
int gfhzbcd = 0;
int pygfhz0 = 0;
int addcd = 0;
int subcd = 0;
std::atomic<int> readlmbmpbz{0};
std::atomic<int> memzt{0};

namespace {

// Fixed tables, each read whole to its place (lookup rules of fileio.h).
constexpr BlockFile kKeyboardTables[] = {
    {"lumoszsj.zvd", kDataThenInstall, &LMMEM::symtab_off, 0, 1280},
    {"lumoskfh.zvd", kInstallOnly, &LMMEM::softkey_off, 0, 1300},
    // Read after "lumoskfh.zvd" on purpose: it replaces those bytes.
    {"softkey.txt", kInstallOnly, &LMMEM::softkey_off, 1032, 100},
    // Only the list's text part: the bytes behind it hold the user's pinned
    // letters, which the Pinyin table loader has just put there.
    {"lmpyjm1.txt", kInstallOnly, &LMMEM::pinyin_off, kPyLetterListOff, kPyLetterListTextSize},
};

constexpr BlockFile kCodeTables[] = {
    {"qvbgfh0.zvd", kInstallOnly, &LMMEM::softkey_off, 2000, 6000},
    {"lmwbjm.txt", kInstallOnly, &LMMEM::pinyin_off, 0x18F00, 768},
    {"lmwbpy.txt", kInstallOnly, &LMMEM::pinyin_off, 0x19200, 768},
    {"cwb.ov1", kInstallOnly, &LMMEM::wbcode_off, 0, 0x1FF00},
    // The hard-to-code character list inside the Wubi code tables.
    {"lumoynhz.txt", kDataThenInstall, &LMMEM::wbcode_off, 0x1D000, 512},
};

// The two-letter codes have an area of their own (datablock_layout.h).
constexpr BlockFile kCharacterTables[] = {
    {"lmhzbs.zvd", kDataThenInstall, &LMMEM::twocode_off, 0, kTwoCodeSize},
    {"lmpyzdfy.txt", kDataThenInstall, &LMMEM::hzbs_off, 33280, 8192},
};

constexpr BlockFile kStrokeCodes = {"lmgbkbh.zvd", kDataThenInstall, &LMMEM::gbkbh_off, 0, 48132};
constexpr BlockFile kCharacterList = {"lumodzk0.zvd", kInstallOnly, &LMMEM::dzk_off, 0, 0x3000};

// A syllable table with fewer bytes than this is rebuilt from the scheme.
constexpr std::size_t kSyllableMruMin = 2400;
constexpr std::size_t kSchemeFileMax = 3072;

template <std::size_t N>
void load_all(char* base, const BlockFile (&files)[N]) {
  for (const BlockFile& file : files) load_block_file(base, file);
}

// A user file that may have a pending backup: the backup is folded first;
// a sound one that could not be folded is read in its place and stays for
// the next start. Returns the bytes read; `found` tells whether any copy
// existed.
std::size_t load_user_file(std::string_view bak, std::string_view main, char* to, std::size_t room,
                           bool* found = nullptr) {
  // What the file does not hold is empty: nothing of an earlier load (or
  // of another user's data in the same block) stays behind its end.
  std::memset(to, 0, room);
  if (readbakwj(bak, main) == kBackupKept) {
    if (found) *found = true;
    return lmreadwj(bak, to, room, kDataOnly);
  }
  if (found) *found = !find_file(main, kDataThenInstall).empty();
  return lmreadwj(main, to, room, kDataThenInstall);
}

// The user memory files that must exist once the process has run, so the
// daily snapshots always have a store to copy.
void create_when_missing(std::string_view name, bool found) {
  if (!found && !lmwsjwj(name, "", 0)) log_error("cannot create " + std::string(name));
}

// The single-character table: restored after reading, two zero bytes after.
void load_single_characters(char* base) {
  char* at = base + lmmem0.dwhz_off;
  const std::size_t n = lmreadwj("lmdwhz0.zvd", at, lmmem0.dwhz_len, kInstallOnly);
  lmfilejm1(at, n);
  at[n] = at[n + 1] = 0;
}

void load_extension_a_codes(char* base) {
  lmmem0.uwb_len =
      static_cast<std::uint32_t>(lmreadwj("uwb.zvd", base + lmmem0.uwb_off, 0x5400, kInstallOnly));
}

// The selection memory and the two-character memory (not while free-form
// Wubi uses these places).
void load_selection_memories(char* base) {
  char* memo = base + lmmem0.memo_off;
  load_user_file("lmwbcmxz.bak", "lmwbcmxz.zvd", memo, lmmem0.memo_len);
  memo[kSelectionCleared] = 0;
  // The run history and the automatic phrases stay as the file has them in
  // every mode: Pinyin leaves them unused, and the save writes the whole
  // memory back, so clearing them here would erase what Wubi typing taught.
  load_user_file("lmdhzcm.bak", "lmdhzcm.zvd", memo + kDoubleCharMemoOff, kDoubleCharMemoSize);
}

struct CharacterList {
  const char* bak;
  const char* main;
  std::uint32_t LMMEM::*region;
  std::uint32_t length;
  std::uint32_t sum;
};

constexpr CharacterList kGbList = {"lumodhz.bak", "lumodhz.zvd", &LMMEM::gbchars_off, kGbListLen,
                                   kGbListSum};
constexpr CharacterList kGbkList = {"lmgbkhz.bak", "lmgbkhz.zvd", &LMMEM::gbkchars_off, kGbkListLen,
                                    kGbkListSum};

// A character order list, checked by its byte sum. A damaged user copy is
// moved aside and the shipped list loaded instead; the guard bytes, which
// allow the list to be saved, are set only over a sound list.
void load_character_list(char* base, const CharacterList& list) {
  const std::uint32_t offset = lmmem0.*list.region;
  char* at = base + offset;
  const bool from_backup = readbakwj(list.bak, list.main) == kBackupKept;
  const std::string source =
      from_backup ? data_path(list.bak) : find_file(list.main, kDataThenInstall);
  LmFile in = lmopen0(source, 1);
  std::memset(at, 0, list.length);
  lmread(in, at, list.length);
  in.close();

  if (byte_sum(at, list.length) != list.sum) {
    if (!source.empty() && source != install_path(list.main)) {
      log_error(source + " fails its checksum; the shipped list is used");
      rename_aside(source);
    }
    load_whole(list.main, kInstallOnly, at, list.length);
  }
  if (byte_sum(at, list.length) == list.sum) {
    set_guards(base, offset, list.length + 2);
  } else {
    clear_guards(base, offset, list.length + 2);
    log_error(std::string(list.main) + ": no sound list found; it will not be saved");
  }
}

// The syllable table from the scheme when its file is missing or short:
// for every line of "lmspk1.txt" a 6-byte entry of the line's bytes 3 and 4
// and four blanks.
void rebuild_syllable_table(char* table) {
  char scheme[kSchemeFileMax + 8] = {};
  const std::size_t n = lmreadwj("lmspk1.txt", scheme, kSchemeFileMax, kDataThenInstall);
  std::memset(table, 0, kSyllableMruMax);
  std::size_t out = 0;
  std::size_t i = 0;
  while (i < n) {
    while (i < n && static_cast<unsigned char>(scheme[i]) < 0x20) ++i;
    const std::size_t start = i;
    while (i < n && static_cast<unsigned char>(scheme[i]) >= 0x20) ++i;
    if (i == start || start + 3 >= n) continue;
    if (out + 6 > kSyllableMruMax) break;
    const char entry[6] = {scheme[start + 3], scheme[start + 4], ' ', ' ', ' ', ' '};
    std::memcpy(table + out, entry, sizeof entry);
    out += sizeof entry;
  }
}

void load_character_attributes(char* base) {
  load_all(base, kCharacterTables);
  char* hzbs = base + lmmem0.hzbs_off;
  std::memset(hzbs + kFrequentCharsOff, 0, lmmem0.hzbs_len - kFrequentCharsOff);
  const std::size_t frequent =
      lmreadwj("lmcydhz.zvd", hzbs + kFrequentCharsOff, kFrequentCharsMax, kDataThenInstall);
  lmfilejm0(hzbs + kFrequentCharsOff, frequent);

  char* syllables = hzbs + kSyllableMruOff;
  const std::size_t n = lmreadwj("cyoutdhz.zvd", syllables, kSyllableMruMax, kDataThenInstall);
  lmfilejm0(syllables, n);
  if (n < kSyllableMruMin) rebuild_syllable_table(syllables);
}

void load_short_texts_and_symbols(char* base) {
  lmreadwj("lumodwdw.txt", base + lmmem0.dwdw_off, lmmem0.dwdw_len, kDataThenInstall);
  load_block_file(base, kStrokeCodes);
  char* symbols = base + lmmem0.zdfh_off;
  symbols[0] = '\r';
  symbols[1] = '\n';
  lmreadwj("lumozdfh.zvd", symbols + 2, lmmem0.zdfh_len, kDataThenInstall);
}

void load_sentence_memory(char* base) {
  bool found = false;
  load_user_file("cwbzlcz1.bak", "cwbzlcz1.zvd", base + lmmem0.sentmem_off, kSentenceBytes, &found);
  create_when_missing("cwbzlcz1.zvd", found);
  set_guards(base, lmmem0.sentmem_off, kGuardFar);
}

// The automatic-phrase list as far as it is a whole list. A copy that holds
// more (a cut entry, a NUL run or garbage behind the list, more than the
// area takes) is moved aside and its sound part written back in its place:
// the saver writes the list's extent, so what was not valid never returns.
void load_auto_phrases(char* base) {
  constexpr char kBak[] = "aotowbcz.bak";
  constexpr char kMain[] = "aotowbcz.zvd";
  char* list = base + lmmem0.autocz_off;
  const bool pending = readbakwj(kBak, kMain) == kBackupKept;
  const std::string source = pending ? data_path(kBak) : find_file(kMain, kDataThenInstall);
  create_when_missing(kMain, !source.empty());
  std::size_t n = 0;
  if (!source.empty()) {
    LmFile in = lmopen0(source, 1);
    n = lmread(in, list, kAutoPhraseMax);
  }
  lmfilejm1(list, n);
  const std::size_t whole = phrase_list_extent(std::string_view(list, n));
  std::memset(list + whole, 0, kAutoPhraseMax - whole);
  const long size = source.empty() ? 0 : get_file_size(source);
  if (size >= 0 && static_cast<std::size_t>(size) != whole) {
    log_error(source + ": only " + std::to_string(whole) + " of its " + std::to_string(size) +
              " bytes are a phrase list; the rest is not loaded");
    if (source == data_path(kMain) && !rename_aside(source).empty() &&
        !save_block_bytes(kMain, list, whole, Stored::kScrambled0))
      log_error("cannot write the sound part of " + std::string(kMain));
  }
  set_auto_phrase_length(base, static_cast<std::uint32_t>(whole));
  set_guards(base, lmmem0.autocz_off, kGuardFar);
}

void mark_loaded(char* base) {
  lmmem0.valid_mark2 = kLmmemValidMark2;
  lmmem0.valid_mark = kLmmemValidMark;
  std::memcpy(base + kLmmemCopyOff, &lmmem0, sizeof lmmem0);
  std::memcpy(base + kLmmemCopy2Off, &lmmem0, sizeof lmmem0);
}

}  // namespace

int readsjwj0(char* base) {
  if (!base) return 0;
  load_single_characters(base);
  load_all(base, kKeyboardTables);
  spskey(base + lmmem0.pinyin_off, base + lmmem0.softkey_off + kKeyRecordsOff,
         lmmem0.softkey_len - kKeyRecordsOff);
  load_all(base, kCodeTables);
  load_extension_a_codes(base);

  if (fywbbz != 1) load_selection_memories(base);
  // The lists no longer share their place with the free-form table, so they
  // are loaded in every mode and are there when free-form Wubi is left.
  load_character_list(base, kGbList);
  load_character_list(base, kGbkList);

  load_character_attributes(base);
  load_short_texts_and_symbols(base);
  load_sentence_memory(base);
  load_auto_phrases(base);
  load_block_file(base, kCharacterList);
  readczwj(base);
  lmzhmb(base + lmmem0.pinyin_off, 0);
  mark_loaded(base);
  note_data_loaded();
  return sizeof(LMMEM);
}

namespace {
std::atomic<std::uint64_t> load_generation{0};
}  // namespace

std::uint64_t data_load_generation() { return load_generation.load(); }
void note_data_loaded() {
  ++load_generation;
  note_block_written();
}

namespace {
std::atomic<PictureLoader> picture_loader{nullptr};
}  // namespace

void set_picture_loader(PictureLoader loader) { picture_loader = loader; }

long load_pictures(char* base) {
  if (const PictureLoader loader = picture_loader.load()) return loader(base);
  readjfb(base);
  return readlmcmxz(base);
}

int lmloadwj() {
  bakwjcl();
  set_aside_damaged_user_files();
  memj = getmemlong() + kSpareEndSize;
  memzt = 2;
  DataBlockLock block(kCallerStartupLoad);
  if (!block) {
    memzt = 0;
    std::printf("lmloadwj-ERR---lps0=%d,cd=%x\r\n", 0, memj.load());
    return 0;
  }
  char* base = block.get();
  readlmbmpbz = 0;
  // The pictures come first: the Pinyin tables are loaded after them.
  load_pictures(base);
  readpy1(base);
  readsjwj0(base);
  load_outside_learning();
  readfywb(base, &lmmem0);
  readtj();
  note_data_loaded();
  std::printf("000000000000--memj=%x,zt=%d\r\n", memj.load(), memzt.load());
  return 1;
}

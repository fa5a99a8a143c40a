/*
 * Fills the shared data block for free-form Wubi input, and the settings decide how much is
 * loaded. Pinyin mode loads nothing, free-form switched off loads just the recent list, and
 * otherwise the characters, library and letter blocks follow, with the tags and fywbbz set last.
 * The recent list is placed through lmmem0 and the rest through the layout passed in, so the two
 * must agree.
 */
#include "common/data_freeform.h"

#include <cstring>
#include <string>

#include "common/block_files.h"
#include "common/data_places.h"
#include "common/dataload.h"
#include "common/debuglog.h"
#include "common/fileio.h"
#include "common/pinyin_tables.h"
#include "common/settings.h"

namespace {

// An offset inside the header cannot be a character area, so such a layout counts as having none.
bool has_area(const LMMEM* layout) { return layout && layout->ffchars_off >= kHeaderSize; }

// The library goes to the dictionary area whole or not at all: a cut
// library would lose its last letters without a trace.
void load_library(char* base, const LMMEM* layout) {
  char* dict = base + layout->dict_off;
  // One byte is held back for the closing NUL: with dict_off 1000 and work_off 1500 the room is
  // 499, and the NUL lands at 1499 at the latest. The comparison keeps the subtraction from
  // wrapping.
  const std::size_t room =
      layout->work_off > layout->dict_off + 1 ? layout->work_off - layout->dict_off - 1 : 0;
  const std::string path = find_file(kFreeFormLibraryFile, kDataThenInstall);
  const long size = path.empty() ? -1 : get_file_size(path);
  std::size_t n = 0;
  if (size > 0 && static_cast<unsigned long>(size) <= room) {
    LmFile in = lmopen0(path, 1);
    n = lmread(in, dict, static_cast<std::size_t>(size));
  } else if (size > 0) {
    log_error(path + " (" + std::to_string(size) + " bytes) does not fit the dictionary area of " +
              std::to_string(room) + " bytes; free-form phrases are not offered");
  }
  // A missing library must not leave another mode's dictionary searchable.
  if (n < 2) std::memset(dict, 0, 2);
  dict[n] = 0;
}

void load_letter_blocks(char* base, const LMMEM* layout) {
  char* blocks = base + layout->memo_off + kLetterBlocksAt;
  blocks[0] = blocks[1] = 0;
  const std::size_t read = lmreadwj(kWubiLetterBlocksFile, blocks, kLetterBlocksBytes, kDataThenInstall);
  char letters[kWubiLettersRead + 1] = {};
  lmreadwj(kWubiLettersFile, letters, kWubiLettersRead, kDataThenInstall);
  // Letters read beyond kWubiLettersUsed are wiped, so zeros follow the part handed to readjmhz.
  std::memset(letters + kWubiLettersUsed, 0, sizeof letters - kWubiLettersUsed);
  readjmhz(blocks, letters, kWubiLettersUsed, read);
}

void load_recent_list(char* base) {
  char* list = wubi_recent_list(base);
  const std::size_t n = load_whole(kWubiRecentFile, kDataThenInstall, list, kWubiRecentListSize);
  if (n == 0) std::memset(list, 0, kWubiRecentListSize);
}

}  // namespace

char* free_form_chars(char* base) { return base && has_area(&lmmem0) ? base + lmmem0.ffchars_off : nullptr; }

const char* free_form_chars(const char* base) {
  return base && has_area(&lmmem0) ? base + lmmem0.ffchars_off : nullptr;
}

// The list starts right where the character area ends, so changing ffchars_len moves it.
char* wubi_recent_list(char* base) {
  return base && has_area(&lmmem0) ? base + lmmem0.ffchars_off + lmmem0.ffchars_len : nullptr;
}

void readfywb(char* base, LMMEM* layout) {
  if (!base || !has_area(layout) || layout->dict_off < 50) return;
  if (szsj1.pinyin_mode != 0) {
    std::memset(base + layout->ffchars_off, 0, 2);
    return;
  }
  load_recent_list(base);
  if (szsj1.free_form_wubi != 1) {
    std::memset(base + layout->ffchars_off, 0, 2);
    return;
  }
  if (load_whole(kFreeFormCharsFile, kDataThenInstall, base + layout->ffchars_off, kFreeFormCharsSize) < 2)
    std::memset(base + layout->ffchars_off, 0, 2);
  load_library(base, layout);
  load_letter_blocks(base, layout);
  set_dict_tags(base, kTagFreeForm);
  fywbbz = 1;
}

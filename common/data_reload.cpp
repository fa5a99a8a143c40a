// The mode-dependent part of the data block: sentence memory and corpus,
// symbol names, short texts, the article library and the main dictionary
// (readczwj), and the reload after a change of settings or mode
// (readbmpczwj).

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "common/articles.h"
#include "common/block_files.h"
#include "common/data_freeform.h"
#include "common/data_places.h"
#include "common/dataload.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "common/pinyin_tables.h"
#include "common/scrambler.h"
#include "common/settings.h"

namespace {

// Text that closes the symbol names.
constexpr char kSymbolNamesEnd[8] = {'\r', '\n', '\r', '\n', '\xFF', '\xFF', 0, 0};
// Gap between the mode's symbol-name table and the Pinyin one in Wubi mode.
constexpr std::size_t kPinyinNamesGap = 20;

bool pinyin_mode() { return szsj1.pinyin_mode == 1; }

// Appends to the zdym region, never past its end.
class RegionText {
 public:
  RegionText(char* at, std::size_t room) : at_(at), room_(room) {}

  std::size_t read(std::string_view name, std::size_t offset) {
    if (offset >= room_) return 0;
    return lmreadwj(name, at_ + offset, room_ - offset, kDataThenInstall);
  }
  std::size_t put(const char* bytes, std::size_t length, std::size_t offset) {
    if (offset >= room_) return 0;
    const std::size_t n = std::min(length, room_ - offset);
    std::memcpy(at_ + offset, bytes, n);
    return n;
  }
  std::size_t room() const { return room_; }

 private:
  char* at_;
  std::size_t room_;
};

// The user-defined codes of the mode, then the mode's symbol-name table;
// in Wubi mode also the Pinyin table, 20 bytes behind.
void load_symbol_names(char* base) {
  char* at = base + lmmem0.zdym_off;
  std::memset(at, 0, lmmem0.zdym_len);
  RegionText text(at, lmmem0.zdym_len);
  const bool py = pinyin_mode();

  std::size_t end = text.read(py ? "lmpyzdym.zvd" : "lumozdym.zvd", 0);
  gfhzbcd = static_cast<int>(end);
  end += text.put("\r\n", 2, end);
  end += text.read(py ? "pygfhzb.txt" : "wbgfhzb.txt", end);
  pygfhz0 = static_cast<int>(std::min(std::min(end, text.room()) + kPinyinNamesGap, text.room()));
  if (!py) end = pygfhz0 + text.read("pygfhzb.txt", pygfhz0);
  text.put(kSymbolNamesEnd, sizeof kSymbolNamesEnd, end);
}

// Bytes of the dictionary area, the room to grow included; one byte stays
// free for the terminating zero.
std::size_t dictionary_room() {
  return lmmem0.work_off > lmmem0.dict_off + 1 ? lmmem0.work_off - lmmem0.dict_off - 1 : 0;
}

// Reads the first of `names` found (data dir, then install dir), whole.
// A file too large for the area is not read at all: a cut dictionary would
// be saved back cut. Returns the bytes read.
std::size_t load_dictionary_file(std::initializer_list<std::string_view> names, int where,
                                 char* to) {
  for (std::string_view name : names) {
    const std::string path = find_file(name, where);
    if (path.empty()) continue;
    const long size = get_file_size(path);
    if (size < 0 || static_cast<unsigned long>(size) > dictionary_room()) {
      log_error(path + " (" + std::to_string(size) +
                " bytes) does not fit the dictionary area of " + std::to_string(dictionary_room()) +
                " bytes; it is loaded at the next start");
      return 0;
    }
    LmFile in = lmopen0(path, 1);
    return lmread(in, to, static_cast<std::size_t>(size));
  }
  return 0;
}

// At the first load a pending dictionary backup becomes the user's copy
// (checked and renamed) and is also kept as the ".dat" fallback. A sound
// backup that could not be renamed is what loads now.
bool promote_dictionary_backup(std::string_view bak, std::string_view zvd, std::string_view dat) {
  switch (readbakwj(bak, zvd)) {
    case kBackupFolded:
      if (!CopyFileA(data_path(zvd), data_path(dat)))
        log_error("cannot copy " + std::string(zvd) + " to " + std::string(dat));
      return false;
    case kBackupKept:
      return true;
    default:
      return false;
  }
}

struct Dictionary {
  const char* bak;
  const char* zvd;
  const char* dat;
};
constexpr Dictionary kPinyinDictionary = {"lumopyck.bak", "lumopyck.zvd", "lumopyck.dat"};
constexpr Dictionary kWubiDictionary = {"lumocyzk.bak", "lumocyzk.zvd", "lumocyzk.dat"};

std::size_t load_dictionary(const Dictionary& d, char* to) {
  const bool from_backup = czfistdq == 0 && promote_dictionary_backup(d.bak, d.zvd, d.dat);
  if (from_backup) return load_dictionary_file({d.bak}, kDataOnly, to);
  const std::size_t n = load_dictionary_file({d.zvd, d.dat}, kDataThenInstall, to);
  note_dictionary_read(d.zvd);
  return n;
}

// The main dictionary of the mode; false in free-form Wubi, whose library
// is loaded by the free-form loader.
bool load_main_dictionary(char* base) {
  char* dict = base + lmmem0.dict_off;
  if (pinyin_mode()) {
    const std::size_t n = load_dictionary(kPinyinDictionary, dict);
    lmfilejm1(dict, n);
    if (n > 0) lmmem0.pydict_len = static_cast<std::uint32_t>(n);
    set_dict_tags(base, n > 0 ? kTagPinyin : nullptr);
    return true;
  }
  if (szsj1.free_form_wubi == 1) return false;
  const std::size_t n = load_dictionary(kWubiDictionary, dict);
  lmmem0.dict_len = static_cast<std::uint32_t>(n);
  dict[n] = 0;
  set_dict_tags(base, n > 0 ? kTagWubi : nullptr);
  return true;
}

}  // namespace

void readczwj(char* base) {
  if (!base || lmmem0.dict_off < 50 || szsj1.english_mode == 1) return;

  char* sentences = base + lmmem0.sentmem_off;
  lmreadwj("cwbzlcz1.zvd", sentences, kSentenceBytes, kDataOnly);
  readhotwords(base, lmmem0);
  sentences[kGuardFar] = kGuardByte;

  load_symbol_names(base);
  lmreadwj("lumodwdw.txt", base + lmmem0.dwdw_off, lmmem0.dwdw_len, kDataThenInstall);

  lmmem0.article_len = static_cast<std::uint32_t>(
      readsywj(base + lmmem0.autocz_off + kArticleIndexOff, kArticleIndexMax));
  readlmhotsj(base, lmmem0, 1);

  if (load_main_dictionary(base)) czfistdq = 1;
  note_data_loaded();
}

int readbmpczwj(char* base) {
  if (!base) return 0;
  // The reload reads the user's files again over the block: what was
  // learned since the last save goes to disk first.
  int saved = 1;
  if (lmstrat3 != 0) {
    saved = wlmyjwj(base);
    if (!saved) log_error("reload: the learned data could not be saved first");
  }
  readlmbmpbz = 0;
  load_pictures(base);
  readpy1(base);
  readczwj(base);
  readfywb(base, &lmmem0);
  note_data_loaded();
  return saved;
}

// Pending ".bak" replacements of user files, written by the data manager's
// edits and restores, folded into their main files.
//
// A backup replaces its main file only after it passed the check of its kind,
// and it does so by a rename, so at every moment one whole copy is on disk.
// A backup that fails its check is damaged: it is moved aside for the user,
// and the main file stays as it was.

#include <cstdio>
#include <string>

#include "common/data_checks.h"
#include "common/datablock_layout.h"
#include "common/dataload.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"

namespace {

using Check = bool (*)(std::string_view bytes);

template <std::size_t Size>
bool exact_size(std::string_view bytes) {
  return bytes.size() == Size;
}

template <std::size_t Max>
bool fits(std::string_view bytes) {
  return !bytes.empty() && bytes.size() <= Max;
}

bool wubi_dictionary(std::string_view bytes) { return wubi_dictionary_sound(bytes); }
bool pinyin_dictionary(std::string_view bytes) { return pinyin_image_sound(bytes); }
bool gb_list(std::string_view bytes) { return char_list_sound(bytes, kGbListLen, kGbListSum); }
bool gbk_list(std::string_view bytes) { return char_list_sound(bytes, kGbkListLen, kGbkListSum); }

// 26 letter blocks of 200 bytes, starting with the letter 'a' twice.
bool letter_blocks(std::string_view bytes) {
  return bytes.size() == 5200 && bytes.substr(0, 2) == "aa";
}

struct BackupRule {
  const char* bak;
  const char* main;
  Check check;
};

// The pairs folded at start-up, with the check of each kind. The memories
// are always written whole at their fixed sizes, so any other size means a
// cut copy; the recent-phrase lists vary in length up to their area.
constexpr BackupRule kBackups[] = {
    {"lumocyzk.bak", "lumocyzk.zvd", wubi_dictionary},
    {"lumopyck.bak", "lumopyck.zvd", pinyin_dictionary},
    {"pycz23.bak", "pycz23.txt", fits<0x4000>},
    {"lmdhzcm.bak", "lmdhzcm.zvd", exact_size<0x3F00>},
    {"lumodhz.bak", "lumodhz.zvd", gb_list},
    {"lmgbkhz.bak", "lmgbkhz.zvd", gbk_list},
    {"lmwbcmxz.bak", "lmwbcmxz.zvd", exact_size<0x10000>},
    {"cwbzlcz1.bak", "cwbzlcz1.zvd", exact_size<0x10000>},
    {"lmpyjm2.bak", "lmpyjm2.txt", letter_blocks},
    {"lmwbjm2.bak", "lmwbjm2.txt", letter_blocks},
    {"fywbcz23.bak", "fywbcz23.txt", fits<0x4000>},
};

// Backups folded only where they are loaded, not at start-up.
constexpr BackupRule kLoadTimeBackups[] = {
    {"aotowbcz.bak", "aotowbcz.zvd", fits<0xFFF8>},
};

Check check_of(std::string_view bak) {
  for (const BackupRule& rule : kBackups)
    if (bak == rule.bak) return rule.check;
  for (const BackupRule& rule : kLoadTimeBackups)
    if (bak == rule.bak) return rule.check;
  return fits<kMaxLayoutFileSize>;
}

// The whole file, or false when it cannot be read or is too large to be any
// of our files.
bool read_whole(const std::string& path, std::string& bytes) {
  const long size = get_file_size(path);
  if (size < 0 || static_cast<unsigned long>(size) > kMaxLayoutFileSize) return false;
  LmFile in = lmopen0(path, 1);
  if (!in.ok()) return false;
  bytes.resize(static_cast<std::size_t>(size));
  return lmread(in, bytes.data(), bytes.size()) == bytes.size();
}

}  // namespace

int readbakwj(std::string_view bak, std::string_view main) {
  const std::string bak_path = data_path(bak);
  const std::string main_path = data_path(main);
  if (bak_path.empty() || main_path.empty() || !file_exist(bak_path)) return kNoBackup;

  std::string bytes;
  if (!read_whole(bak_path, bytes) || !check_of(bak)(bytes)) {
    log_error("backup " + bak_path + " (" + std::to_string(bytes.size()) +
              " bytes) failed its check; " + std::string(main) + " is kept");
    rename_aside(bak_path);
    return kBackupDamaged;
  }
  if (std::rename(bak_path.c_str(), main_path.c_str()) != 0) {
    log_error("cannot fold " + bak_path + " into " + main_path + "; both are kept");
    return kBackupKept;
  }
  return kBackupFolded;
}

void bakwjcl() {
  for (const BackupRule& rule : kBackups) readbakwj(rule.bak, rule.main);
}

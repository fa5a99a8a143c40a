// Pending ".bak" replacements of user files, written by the data manager's
// edits and restores, folded into their main files.
//
// A backup replaces its main file only after it passed the check of its kind,
// and it does so by a rename, so at every moment one whole copy is on disk.
// A backup that fails its check is damaged: it is moved aside for the user,
// and the main file stays as it was. A backup that passes still cannot
// prove it is the copy that was meant, so the main file it replaces is kept
// beside it.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "common/data_checks.h"
#include "common/datablock_layout.h"
#include "common/dataload.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "common/memory_checks.h"

namespace {

using Check = bool (*)(std::string_view bytes);

bool gb_list(std::string_view bytes) { return char_list_sound(bytes, kGbListLen, kGbListSum); }
bool gbk_list(std::string_view bytes) { return char_list_sound(bytes, kGbkListLen, kGbkListSum); }

struct BackupRule {
  const char* bak;
  const char* main;
  Check check;
};

// The pairs folded at start-up, with the check of each kind: the whole
// structure of the dictionaries, the byte sums of the character lists and
// the fixed sizes and text of the memories.
constexpr BackupRule kBackups[] = {
    {"lumocyzk.bak", "lumocyzk.zvd", wubi_dictionary_sound},
    {"lumopyck.bak", "lumopyck.zvd", pinyin_image_sound},
    {"pycz23.bak", "pycz23.txt", recent_pinyin_phrases_sound},
    {"lmdhzcm.bak", "lmdhzcm.zvd", character_memory_sound},
    {"lumodhz.bak", "lumodhz.zvd", gb_list},
    {"lmgbkhz.bak", "lmgbkhz.zvd", gbk_list},
    {"lmwbcmxz.bak", "lmwbcmxz.zvd", selection_memory_sound},
    {"cwbzlcz1.bak", "cwbzlcz1.zvd", sentence_memory_sound},
    {"lmpyjm2.bak", "lmpyjm2.txt", letter_blocks_sound},
    {"lmwbjm2.bak", "lmwbjm2.txt", letter_blocks_sound},
    {"fywbcz23.bak", "fywbcz23.txt", recent_free_form_phrases_sound},
};

// Backups folded only where they are loaded, not at start-up.
constexpr BackupRule kLoadTimeBackups[] = {
    {"aotowbcz.bak", "aotowbcz.zvd", auto_phrases_sound},
};

// A backup of a name without a rule of its own is taken when it is not
// empty and not absurdly large.
bool any_file(std::string_view bytes) { return !bytes.empty() && bytes.size() <= kMaxLayoutFileSize; }

Check check_of(std::string_view bak) {
  for (const BackupRule& rule : kBackups)
    if (bak == rule.bak) return rule.check;
  for (const BackupRule& rule : kLoadTimeBackups)
    if (bak == rule.bak) return rule.check;
  return any_file;
}

// Keeps the file a backup is about to replace as "<main>.replaced" (the
// latest one only): a backup that passes its check but holds the wrong data
// (a copy cut exactly between two entries looks like a smaller list) then
// still loses nothing. True when there was nothing to keep or it was kept.
bool keep_replaced(const std::string& main_path) {
  struct stat st {};
  if (::stat(main_path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode)) return false;
  return CopyFileA(main_path, main_path + kReplacedSuffix) == 1;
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
  if (!keep_replaced(main_path)) {
    log_error("cannot keep a copy of " + main_path + " before folding " + bak_path +
              "; the backup is used but both files stay");
    return kBackupKept;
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

// Pending ".bak" replacements of user files, written by the data manager's
// edits and restores, folded into their main files.
//
// A backup replaces its main file only when it passed the check of its
// kind, is not older than the main file (an older one would undo what was
// learned since it was written) and, for a dictionary, is not markedly
// shorter than the dictionary it replaces (a copy cut between two entries
// passes the structure check). It does so by a rename, so at every moment
// one whole copy is on disk. A backup refused for any of these reasons is
// moved aside for the user, and the main file stays as it was. A backup
// that passes still cannot prove it is the copy that was meant, so the
// main files it replaced last are kept beside it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/chosen_phrases_file.h"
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
  bool dictionary = false;  // refused when markedly shorter than what it replaces
};

// The pairs folded at start-up, with the check of each kind: the whole
// structure of the dictionaries, the byte sums of the character lists and
// the fixed sizes and text of the memories.
constexpr BackupRule kBackups[] = {
    {"lumocyzk.bak", "lumocyzk.zvd", wubi_dictionary_sound, true},
    {"lumopyck.bak", "lumopyck.zvd", pinyin_image_sound, true},
    {"pycz23.bak", "pycz23.txt", recent_pinyin_phrases_sound},
    {"lmdhzcm.bak", "lmdhzcm.zvd", character_memory_sound},
    {"lumodhz.bak", "lumodhz.zvd", gb_list},
    {"lmgbkhz.bak", "lmgbkhz.zvd", gbk_list},
    {"lmwbcmxz.bak", "lmwbcmxz.zvd", selection_memory_sound},
    {"cwbzlcz1.bak", "cwbzlcz1.zvd", sentence_memory_sound},
    {"lmpyjm2.bak", "lmpyjm2.txt", letter_blocks_sound},
    {"lmwbjm2.bak", "lmwbjm2.txt", letter_blocks_sound},
    {"fywbcz23.bak", "fywbcz23.txt", recent_free_form_phrases_sound},
    {kChosenPhrasesBackup, kChosenPhrasesFile, chosen_phrases_sound},
};

// Backups folded only where they are loaded, not at start-up.
constexpr BackupRule kLoadTimeBackups[] = {
    {"aotowbcz.bak", "aotowbcz.zvd", auto_phrases_sound},
};

// A backup of a name without a rule of its own is taken when it is not
// empty and not absurdly large.
bool any_file(std::string_view bytes) { return !bytes.empty() && bytes.size() <= kMaxLayoutFileSize; }

// The rule whose backup name (field &BackupRule::bak) or file name
// (&BackupRule::main) is `name`, from either table.
const BackupRule* rule_where(const char* BackupRule::*field, std::string_view name) {
  for (const BackupRule& rule : kBackups)
    if (name == rule.*field) return &rule;
  for (const BackupRule& rule : kLoadTimeBackups)
    if (name == rule.*field) return &rule;
  return nullptr;
}

const BackupRule* rule_of_backup(std::string_view bak) { return rule_where(&BackupRule::bak, bak); }
const BackupRule* rule_of_main(std::string_view main) { return rule_where(&BackupRule::main, main); }

bool same_bytes(const std::string& a, const std::string& b) {
  const long size = get_file_size(a);
  if (size < 0 || size != get_file_size(b) || static_cast<unsigned long>(size) > kMaxLayoutFileSize) return false;
  std::string x(static_cast<std::size_t>(size), '\0');
  std::string y(x.size(), '\0');
  LmFile fa = lmopen0(a, 1);
  LmFile fb = lmopen0(b, 1);
  return lmread(fa, x.data(), x.size()) == x.size() && lmread(fb, y.data(), y.size()) == y.size() && x == y;
}

// Brings the kept copies, oldest first, down to `keep`, saying in the log
// which go.
void prune_copies(std::vector<KeptCopy>& copies, std::size_t keep, const std::string& main_path) {
  while (copies.size() > keep) {
    const std::string& oldest = copies.front().path;
    const std::string name = oldest.substr(oldest.rfind('/') + 1);
    if (::unlink(oldest.c_str()) == 0)
      wlmdbg("old copy " + name + " removed: the newest " + std::to_string(kKeptReplacedCopies) + " copies of " +
             main_path.substr(main_path.rfind('/') + 1) + " are kept");
    else
      log_error("cannot remove the old copy " + oldest);
    copies.erase(copies.begin());
  }
}

// Names the kept copies, oldest first, "<main>.replaced", ".replaced1", ...
// again, so that the numbers say their order. Only when their numbers
// already rise with their age: each then moves to a lower, free number.
void renumber_copies(const std::vector<KeptCopy>& copies, const std::string& main_path) {
  for (std::size_t i = 1; i < copies.size(); ++i)
    if (copies[i].number <= copies[i - 1].number) return;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const std::string target = kept_copy_path(main_path, kReplacedSuffix, static_cast<long>(i));
    if (copies[i].path != target && std::rename(copies[i].path.c_str(), target.c_str()) != 0) return;
  }
}

// Keeps the file a backup is about to replace as the newest of its
// ".replaced" copies, so that a backup that passes its check but holds the
// wrong data loses nothing, even when two such backups come one after the
// other; the oldest copies beyond kKeptReplacedCopies go. A main file equal
// to a copy already kept makes that copy the newest instead of a second
// one, and one equal to the backup needs no copy at all. True when there
// was nothing to keep or it was kept.
bool keep_replaced(const std::string& main_path, const std::string& bak_path) {
  struct stat st {};
  if (::stat(main_path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode)) return false;
  if (same_bytes(main_path, bak_path)) return true;
  std::vector<KeptCopy> copies = kept_copies(main_path, kReplacedSuffix);
  long next = 0;
  for (const KeptCopy& c : copies) next = std::max(next, c.number + 1);
  KeptCopy newest;
  newest.path = kept_copy_path(main_path, kReplacedSuffix, next);
  newest.number = next;
  const auto equal = std::find_if(copies.begin(), copies.end(),
                                  [&main_path](const KeptCopy& c) { return same_bytes(main_path, c.path); });
  if (equal != copies.end()) {
    // Already kept: that copy is the newest now.
    if (std::rename(equal->path.c_str(), newest.path.c_str()) != 0) return true;
    ::utimensat(AT_FDCWD, newest.path.c_str(), nullptr, 0);
    copies.erase(equal);
  } else if (CopyFileA(main_path, newest.path) != 1) {
    return false;
  }
  prune_copies(copies, kKeptReplacedCopies - 1, main_path);
  copies.push_back(newest);
  renumber_copies(copies, main_path);
  return true;
}

bool modified_at(const std::string& path, timespec& when) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  when = st.st_mtim;
  return true;
}

bool older(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// A dictionary backup shorter than this share of the dictionary it would
// replace is no edit a user makes in one go but a cut copy.
constexpr std::size_t kShortShareNumerator = 3;
constexpr std::size_t kShortShareDenominator = 4;

// The dictionary a backup would replace: the user's own, else the shipped one.
long replaced_dictionary_size(const std::string& main_path, std::string_view main) {
  const long own = get_file_size(main_path);
  return own >= 0 ? own : get_file_size(install_path(main));
}

// Moves a refused backup out of the way under `suffix` (numbered when taken).
void set_aside(const std::string& path, std::string_view suffix, const std::string& why) {
  for (int i = 0; i < 100; ++i) {
    const std::string target = kept_copy_path(path, suffix, i);
    if (file_exist(target)) continue;
    if (std::rename(path.c_str(), target.c_str()) == 0) {
      log_error(why + "; it is set aside as " + target);
      return;
    }
    break;
  }
  log_error(why + "; it cannot be set aside and stays where it is");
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

// What a pending backup is worth: whether the load would fold it and, when
// not, why and under which suffix it is moved aside (none: ".damaged").
struct Judgement {
  int fold = kNoBackup;
  const char* aside_suffix = nullptr;
  std::string why;
};

// The checks of the load, in its order, on the data dir's `bak` of `main`.
// Reads and touches nothing but the two files' bytes and times.
Judgement judge_backup(const std::string& bak_path, const std::string& main_path, std::string_view bak,
                       std::string_view main) {
  Judgement j;
  if (bak_path.empty() || main_path.empty() || !file_exist(bak_path)) return j;
  const BackupRule* rule = rule_of_backup(bak);
  std::string bytes;
  if (!read_whole(bak_path, bytes) || !(rule ? rule->check : any_file)(bytes)) {
    j.fold = kBackupDamaged;
    j.why = "backup " + bak_path + " (" + std::to_string(bytes.size()) + " bytes) failed its check; " +
            std::string(main) + " is kept";
    return j;
  }
  timespec bak_time{};
  timespec main_time{};
  if (modified_at(bak_path, bak_time) && modified_at(main_path, main_time) && older(bak_time, main_time)) {
    j.fold = kBackupSetAside;
    j.aside_suffix = kStaleSuffix;
    j.why = "backup " + bak_path + " is older than " + main_path + ", which is kept";
    return j;
  }
  if (rule && rule->dictionary) {
    const long replaced = replaced_dictionary_size(main_path, main);
    if (replaced > 0 &&
        bytes.size() * kShortShareDenominator < static_cast<std::size_t>(replaced) * kShortShareNumerator) {
      j.fold = kBackupSetAside;
      j.aside_suffix = kShortSuffix;
      j.why = "backup " + bak_path + " (" + std::to_string(bytes.size()) +
              " bytes) is much shorter than the dictionary it would replace (" + std::to_string(replaced) +
              " bytes)";
      return j;
    }
  }
  j.fold = kBackupFolded;
  return j;
}

}  // namespace

int pending_backup_verdict(std::string_view bak, std::string_view main) {
  return judge_backup(data_path(bak), data_path(main), bak, main).fold;
}

std::string_view pending_backup_name(std::string_view main) {
  const BackupRule* rule = rule_of_main(main);
  return rule ? std::string_view(rule->bak) : std::string_view();
}

int readbakwj(std::string_view bak, std::string_view main) {
  const std::string bak_path = data_path(bak);
  const std::string main_path = data_path(main);
  const Judgement j = judge_backup(bak_path, main_path, bak, main);
  if (j.fold == kBackupDamaged) {
    log_error(j.why);
    rename_aside(bak_path);
    return kBackupDamaged;
  }
  if (j.fold == kBackupSetAside) {
    set_aside(bak_path, j.aside_suffix, j.why);
    return kBackupSetAside;
  }
  if (j.fold != kBackupFolded) return j.fold;
  if (!keep_replaced(main_path, bak_path)) {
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
  note_user_data_loading();
  for (const BackupRule& rule : kBackups) readbakwj(rule.bak, rule.main);
}

namespace {

// The syllable table is saved at 2478 bytes; fewer than 2400 make the
// loader rebuild it, and its area takes 2500.
bool syllable_table(std::string_view bytes) { return bytes.size() >= 2400 && bytes.size() <= 2500; }
bool statistics_record(std::string_view bytes) { return bytes.size() == 48; }

struct UserFileRule {
  const char* name;
  Check check;
};

// Learning files that the loaders would rebuild, clear or read in part and
// the next save would then overwrite: one that fails its check is set aside
// first, so the user's bytes are never lost to that save.
constexpr UserFileRule kCheckedUserFiles[] = {
    {"cyoutdhz.zvd", syllable_table},
    {"pycz23.txt", recent_pinyin_phrases_sound},
    {"lmdhzcm.zvd", character_memory_sound},
    {"lmwbcmxz.zvd", selection_memory_sound},
    {"srftjsj0.dat", statistics_record},
    {"fywbcz23.txt", recent_free_form_phrases_sound},
    {"lmpyjm2.txt", letter_blocks_sound},
    {"lmwbjm2.txt", letter_blocks_sound},
};

}  // namespace

int set_aside_damaged_user_files() {
  int moved = 0;
  for (const UserFileRule& rule : kCheckedUserFiles) {
    const std::string path = data_path(rule.name);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::string bytes;
    if (read_whole(path, bytes) && rule.check(bytes)) continue;
    log_error(path + " (" + std::to_string(bytes.size()) + " bytes) fails its check");
    if (!rename_aside(path).empty()) ++moved;
  }
  return moved;
}

// ---- Backups and the saves of this process ----------------------------------

namespace {

std::mutex g_own_mutex;
// When this process began to load the user's files: a backup changed later
// that this process did not write itself was written by another program
// (the data manager) and waits for the next start.
timespec g_loaded_at{};
// The backups this process wrote itself, by name, as (inode, time).
struct Identity {
  ino_t ino;
  timespec mtime;
};
std::map<std::string, Identity, std::less<>> g_own_backups;
// The dictionaries as this process last read or wrote them, by name. A
// dictionary another program rewrote since (a data-manager batch whose
// backup could not be written) holds a change that this process's copy
// lacks.
std::map<std::string, Identity, std::less<>> g_known_dictionaries;

bool same_identity(const Identity& known, const struct stat& st) {
  return known.ino == st.st_ino && known.mtime.tv_sec == st.st_mtim.tv_sec &&
         known.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

bool is_own(const std::string& path, std::string_view bak) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const auto it = g_own_backups.find(bak);
  return it != g_own_backups.end() && same_identity(it->second, st);
}

bool foreign_and_pending(const std::string& path, std::string_view bak) {
  timespec when{};
  return modified_at(path, when) && !older(when, g_loaded_at) && !is_own(path, bak);
}

// The data dir's dictionary `main` was written by another program since
// this process read or wrote it last.
bool rewritten_elsewhere(std::string_view main) {
  const BackupRule* rule = rule_of_main(main);
  if (!rule || !rule->dictionary) return false;
  const std::string path = data_path(main);
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || older(st.st_mtim, g_loaded_at)) return false;
  const auto it = g_known_dictionaries.find(main);
  return it == g_known_dictionaries.end() || !same_identity(it->second, st);
}

void remember_dictionary(std::string_view main) {
  const BackupRule* rule = rule_of_main(main);
  if (!rule || !rule->dictionary) return;
  struct stat st {};
  const std::string path = data_path(main);
  if (!path.empty() && ::stat(path.c_str(), &st) == 0)
    g_known_dictionaries[std::string(main)] = {st.st_ino, st.st_mtim};
}

}  // namespace

void note_user_data_loading() {
  std::lock_guard<std::mutex> lock(g_own_mutex);
  // The coarse clock is the one file times are taken from: a file written
  // after this moment never looks older than it.
  ::clock_gettime(CLOCK_REALTIME_COARSE, &g_loaded_at);
  g_own_backups.clear();
  g_known_dictionaries.clear();
}

void note_dictionary_read(std::string_view main) {
  std::lock_guard<std::mutex> lock(g_own_mutex);
  remember_dictionary(main);
}

bool backup_allows_save(std::string_view main) {
  const BackupRule* rule = rule_of_main(main);
  if (!rule) return true;
  std::lock_guard<std::mutex> lock(g_own_mutex);
  const std::string path = data_path(rule->bak);
  if (!path.empty() && foreign_and_pending(path, rule->bak)) {
    log_error("save: " + path + " was written by another program after the data was loaded; " +
              std::string(main) + " is left for it to replace at the next start");
    return false;
  }
  if (rewritten_elsewhere(main)) {
    log_error("save: " + std::string(main) +
              " was written by another program after it was loaded; it is not saved over before the next start");
    return false;
  }
  return true;
}

void settle_backup_after_save(std::string_view main) {
  const BackupRule* rule = rule_of_main(main);
  if (!rule) return;
  std::lock_guard<std::mutex> lock(g_own_mutex);
  remember_dictionary(main);
  const std::string path = data_path(rule->bak);
  if (path.empty() || !file_exist(path)) return;
  if (is_own(path, rule->bak)) {
    // Our own copy of what the save has just written, now older than it.
    if (::unlink(path.c_str()) == 0) g_own_backups.erase(rule->bak);
    return;
  }
  if (foreign_and_pending(path, rule->bak)) return;
  set_aside(path, kStaleSuffix, "backup " + path + " is older than the file just saved");
}

bool write_own_backup(std::string_view bak, const void* data, std::size_t length) {
  std::lock_guard<std::mutex> lock(g_own_mutex);
  const std::string path = data_path(bak);
  if (path.empty()) return false;
  if (file_exist(path) && foreign_and_pending(path, bak)) {
    log_error("backup " + path + " waits to be folded at the next start; it is not overwritten");
    return false;
  }
  // Folded at the next start, this copy would undo what another program
  // wrote into the dictionary since the load.
  const BackupRule* rule = rule_of_backup(bak);
  if (rule && rewritten_elsewhere(rule->main)) {
    log_error("backup " + path + " is not written: " + std::string(rule->main) +
              " was written by another program after it was loaded");
    return false;
  }
  if (!wfile(path, data, length)) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) g_own_backups[std::string(bak)] = {st.st_ino, st.st_mtim};
  return true;
}

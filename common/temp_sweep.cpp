#include "common/temp_sweep.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "common/dataload.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"

namespace {

// Every file that the input-method process and the data manager save into
// the data dir or the user dir through the atomic writers. A file saved
// under a new name belongs here, or a kill during its save leaves a
// temporary file that no start-up removes.
constexpr std::string_view kSavedFiles[] = {
    // Settings, colours, statistics and the small control files.
    "lmszsj43.zvd", "lmszsj05.zvd", "lmszsj06.zvd", "cfontset.zvd", "keycolor.zvd", "srftjsj0.dat",
    "readme.txt", "lmexepath.txt", "norvelbjb.txt", "qvrunbz.txt", "qvsrffont.txt",
    // Dictionaries and the user's learned data.
    "lumocyzk.zvd", "lumocyzk.dat", "lumocyzk.txt", "lumopyck.zvd", "lumopyck.dat", "cyoutdhz.zvd",
    "lumodhz.zvd", "lmgbkhz.zvd", "cwbzlcz1.zvd", "cwbzlcz2.zvd", "aotowbcz.zvd", "lmwbcmxz.zvd",
    "lmdhzcm.zvd", "pycz23.txt", "fywbcz23.txt", "lmpyjm2.txt", "lmwbjm2.txt", "lumoynhz.txt",
    "suserck.txt", "delck.txt",
    // Written by the data manager.
    "cfilesy1.zvd", "lumozdym.zvd", "lmpyzdym.zvd", "lumodwdw.txt", "lmpykey5.txt", "qvwlrcz0.txt",
    "lumozdfh.zvd", "lumoyscz.zvd",
    // Daily snapshots of the two sentence stores.
    "cwbyj11.zvd", "cwbyj12.zvd", "cwbyj13.zvd", "cwbyj21.zvd", "cwbyj22.zvd", "cwbyj23.zvd",
    // Pending replacements.
    "lumocyzk.bak", "lumopyck.bak", "pycz23.bak", "lmdhzcm.bak", "lumodhz.bak", "lmgbkhz.bak",
    "lmwbcmxz.bak", "cwbzlcz1.bak", "lmpyjm2.bak", "lmwbjm2.bak", "fywbcz23.bak", "aotowbcz.bak",
    "cwbzlcz2.bak", "lmszsj43.bak", "cfontset.bak",
    // The data manager's work and index files, downloads and settings.
    "setspjp.txt", "cfilecz0.zvd", "cfilesy0.zvd", "ftlmzdym.txt", "ftpyzdym.txt", "lmpykey0.txt",
    "lmpykey2.txt", "lmpykey3.txt", "lmpykey4.txt", "lmspk1.txt", "lmspk2.txt", "lmspk3.txt",
    "lmspk4.txt", "qvsjglsj.txt", "server.conf", "userck.txt", "cpuxx0.txt", "linuxos.txt",
    "kylinsp1.txt", "xghjwjt.txt", "xghjwjw.txt", "readzavu.zvd", "fywbck.zvd", "fywbcscz.zvd",
    "fywbdhz.zvd", "lmhzbs.zvd", "lmcydhz.zvd", "lmgbkbh.zvd", "lmpyzdfy.txt", "pmjpfh.txt",
};

// Families of names: the per-application caret corrections "srf_<app>.txt"
// and the professional library's letter files "lumoq<letter>cz.zvd".
bool in_name_family(std::string_view name) {
  auto has = [&](std::string_view head, std::string_view tail, std::size_t middle_max) {
    return name.size() > head.size() + tail.size() && name.substr(0, head.size()) == head &&
           name.substr(name.size() - tail.size()) == tail &&
           name.size() - head.size() - tail.size() <= middle_max &&
           name.find('/') == std::string_view::npos;
  };
  return has("srf_", ".txt", 200) || has("lumoq", "cz.zvd", 1);
}

// Folders of the data dir that only our programs write (emoji pictures and
// article texts): any save leftover in them is ours.
constexpr std::string_view kOwnFolders[] = {"tp", "filer"};

bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool is_mkstemp_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Removes one candidate unless it is no regular file or a save holds it.
bool remove_if_stale(const std::string& dir, const std::string& name) {
  const std::string path = join_path(dir, name);
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  struct stat now {};
  bool removed = false;
  // Only with the lock held, and only the very file that was locked: a save
  // that creates its file just now locks it before writing, and a file it
  // finds unlinked once locked it replaces by another (fileio.cpp).
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
    removed = ::unlink(path.c_str()) == 0;
  ::close(fd);
  if (removed) log_error("removed the leftover of an interrupted save: " + path);
  return removed;
}

int sweep(const std::string& dir, bool any_name = false) {
  if (dir.empty()) return 0;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(d))
    if (any_name ? is_any_save_temp_name(entry->d_name) : is_save_temp_name(entry->d_name))
      stale.emplace_back(entry->d_name);
  ::closedir(d);
  int removed = 0;
  for (const std::string& name : stale) removed += remove_if_stale(dir, name) ? 1 : 0;
  return removed;
}

}  // namespace

bool is_saved_file_name(std::string_view name) {
  // A kept copy: ".replaced", then ".replaced1", ".replaced2", ...
  std::string_view kept = name;
  while (!kept.empty() && std::isdigit(static_cast<unsigned char>(kept.back()))) kept.remove_suffix(1);
  if (ends_with(kept, kReplacedSuffix)) name = kept.substr(0, kept.size() - std::string_view(kReplacedSuffix).size());
  return std::find(std::begin(kSavedFiles), std::end(kSavedFiles), name) != std::end(kSavedFiles) ||
         in_name_family(name);
}

namespace {

// The saved name in front of the save suffix; empty when `name` is no
// save temporary file.
std::string_view saved_name_of(std::string_view name) {
  const std::size_t tail = std::string_view(kSaveTempSuffix).size() + kSaveTempRandomChars;
  if (name.size() <= tail) return {};
  const std::string_view random = name.substr(name.size() - kSaveTempRandomChars);
  const std::string_view saved = name.substr(0, name.size() - tail);
  if (name.substr(saved.size(), tail - kSaveTempRandomChars) != kSaveTempSuffix ||
      !std::all_of(random.begin(), random.end(), is_mkstemp_char))
    return {};
  return saved;
}

}  // namespace

bool is_save_temp_name(std::string_view name) {
  const std::string_view saved = saved_name_of(name);
  return !saved.empty() && is_saved_file_name(saved);
}

bool is_any_save_temp_name(std::string_view name) { return !saved_name_of(name).empty(); }

int remove_stale_temp_files() {
  int removed = sweep(lmpath) + sweep(lmyhpath);
  for (std::string_view folder : kOwnFolders) removed += sweep(data_path(folder), true);
  return removed;
}

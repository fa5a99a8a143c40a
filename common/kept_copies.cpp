/*
 * Finds, names and deletes the numbered copies that stand beside a data file. kept_copies scans
 * the folder by name prefix, lets copy_number judge the rest of each name and sorts what is left;
 * remove_kept_copies runs that scan once per suffix and unlinks the results. No state is held
 * between calls, so each call reads the folder afresh.
 */
#include "common/kept_copies.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "common/debuglog.h"

namespace {

// The number of a copy's name: what follows "<name><suffix>", none or
// digits (a save's ".tmp" file of a copy is no copy); -1 otherwise.
long copy_number(std::string_view rest) {
  if (rest.empty()) return 0;
  // Nine digits fit a long of any size, and refusing a leading 0 leaves each number one spelling,
  // the one kept_copy_path writes: "12" gives 12, while "012" and "0" give -1.
  if (rest.size() > 9 || rest[0] == '0') return -1;
  for (char c : rest)
    if (c < '0' || c > '9') return -1;
  return std::strtol(std::string(rest).c_str(), nullptr, 10);
}

bool earlier(const KeptCopy& a, const KeptCopy& b) {
  if (a.modified.tv_sec != b.modified.tv_sec) return a.modified.tv_sec < b.modified.tv_sec;
  if (a.modified.tv_nsec != b.modified.tv_nsec) return a.modified.tv_nsec < b.modified.tv_nsec;
  return a.number < b.number;
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

std::string kept_copy_path(const std::string& path, std::string_view suffix, long number) {
  return path + std::string(suffix) + (number > 0 ? std::to_string(number) : std::string());
}

std::vector<KeptCopy> kept_copies(const std::string& path, std::string_view suffix) {
  std::vector<KeptCopy> copies;
  const std::size_t slash = path.rfind('/');
  // An empty suffix would match the data file itself as copy 0. A path without a slash gives an
  // empty list; the current directory is not searched.
  if (path.empty() || suffix.empty() || slash == std::string::npos) return copies;
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const std::string prefix = path.substr(slash + 1) + std::string(suffix);
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return copies;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size()) continue;
    const long number = copy_number(name.substr(prefix.size()));
    if (number < 0) continue;
    KeptCopy copy;
    copy.path = folder + "/" + std::string(name);
    copy.number = number;
    struct stat st {};
    // lstat does not follow links, so a symbolic link is skipped, as is an entry that vanished
    // after readdir returned it.
    if (::lstat(copy.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    copy.modified = st.st_mtim;
    copies.push_back(std::move(copy));
  }
  std::sort(copies.begin(), copies.end(), earlier);
  return copies;
}

int remove_kept_copies(const std::string& path) {
  int removed = 0;
  for (const char* suffix : {kReplacedSuffix, kStaleSuffix, kShortSuffix, kDamagedSuffix})
    for (const KeptCopy& copy : kept_copies(path, suffix)) {
      if (::unlink(copy.path.c_str()) == 0)
        ++removed;
      else
        log_error("cannot delete the kept copy " + copy.path);
    }
  return removed;
}

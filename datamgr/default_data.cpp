#include "datamgr/default_data.h"


#include "common/chosen_phrases_file.h"
#include "common/dirs.h"
#include "common/kept_copies.h"
#include "datamgr/backup_set.h"
#include "datamgr/utilities.h"

namespace datamgr {

namespace {

constexpr char kLibraryEmptied[] = "已经清空专业词句库！";
constexpr char kDefaultsRestored[] = "已经恢复到安装时到默认状态，请重新启动计算机！";

// Deletes the files and the copies the input method kept of them (what a
// folded backup replaced, refused backups, damaged files): the user's old
// data would otherwise stay on disk.
void delete_data_files(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const std::string path = data_path(name);
    if (path.empty()) continue;
    lmdelfile(path);
    remove_kept_copies(path);
  }
}

}  // namespace

std::vector<std::string> professional_library_files() {
  std::vector<std::string> names;
  for (char letter = 'a'; letter <= 'z'; ++letter) names.push_back(std::string("lumoq") + letter + "cz.zvd");
  return names;
}

std::vector<std::string> default_restore_files() {
  std::vector<std::string> names = professional_library_files();
  std::vector<std::string> replacements;
  for (int i = 0; i < kRestorableFiles; ++i) {
    const std::string stored = getbcwj(i);
    names.push_back(stored);
    const std::string restored = getxtwjname(stored);
    if (restored != stored) replacements.push_back(restored);
  }
  names.insert(names.end(), replacements.begin(), replacements.end());
  // The Pinyin choices for typed keys go with the learned phrase weights.
  names.push_back(kChosenPhrasesFile);
  names.push_back(kChosenPhrasesBackup);
  return names;
}

std::string empty_professional_library() {
  delete_data_files(professional_library_files());
  return kLibraryEmptied;
}

std::string restore_defaults() {
  delete_data_files(default_restore_files());
  return kDefaultsRestored;
}

}  // namespace datamgr

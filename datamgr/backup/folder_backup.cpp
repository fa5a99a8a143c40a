#include "datamgr/backup/folder_backup.h"

#include <cstdio>

#include "common/chosen_phrases_file.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "datamgr/page_tasks.h"
#include "datamgr/pending_copy.h"

namespace datamgr {

namespace {

// Most files go back as ".bak" replacements that the input-method process
// folds over the live file at its next load; the others are replaced at once.
// The user's own phrases live in "suserck.txt" (the folder keeps the name
// "userck.txt" that older backups carry), and "cwbzlcz2.zvd" comes back under
// its own name because no ".bak" of it is ever read.
//
// The set holds every file that the restore to defaults deletes (except
// the three names nothing reads or writes: "userck.txt" in the data dir and
// the settings' stray ".bak" copies), so that a backup taken before it
// brings everything back: after the first sixteen rows and the Pinyin
// choices come the Pinyin user codes, the hard-to-code list, the
// professional phrase library, the settings with the user's two profiles
// and the font settings, the deleted phrases, the user codes of
// "ftlmzdym.txt", the stroke codes, and three tables a user may have put
// into the data dir.
constexpr FolderBackupFile same(const char* name) { return {name, name, name}; }

constexpr FolderBackupFile kSet[kFolderBackupFiles] = {
    {"lumopyck.zvd", "lumopyck.bak", "lumopyck.bak"},
    {"lmpyjm2.txt", "lmpyjm2.bak", "lmpyjm2.bak"},
    {"pycz23.txt", "pycz23.bak", "pycz23.bak"},
    {"lumocyzk.zvd", "lumocyzk.bak", "lumocyzk.bak"},
    {"cwbzlcz1.zvd", "cwbzlcz1.bak", "cwbzlcz1.bak"},
    {"cwbzlcz2.zvd", "cwbzlcz2.bak", "cwbzlcz2.zvd"},
    {"lmwbcmxz.zvd", "lmwbcmxz.bak", "lmwbcmxz.bak"},
    {"lmdhzcm.zvd", "lmdhzcm.bak", "lmdhzcm.bak"},
    {"lumodhz.zvd", "lumodhz.bak", "lumodhz.bak"},
    {"lmgbkhz.zvd", "lmgbkhz.bak", "lmgbkhz.bak"},
    same("lumodwdw.txt"),
    same("lumozdym.zvd"),
    same("lumozdfh.zvd"),
    {"suserck.txt", "userck.txt", "suserck.txt"},
    {"lmwbjm2.txt", "lmwbjm2.bak", "lmwbjm2.bak"},
    {"fywbcz23.txt", "fywbcz23.bak", "fywbcz23.bak"},
    {kChosenPhrasesFile, kChosenPhrasesBackup, kChosenPhrasesBackup},
    same("lmpyzdym.zvd"), same("lumoynhz.txt"),
    same("lumoqacz.zvd"), same("lumoqbcz.zvd"), same("lumoqccz.zvd"), same("lumoqdcz.zvd"), same("lumoqecz.zvd"),
    same("lumoqfcz.zvd"), same("lumoqgcz.zvd"), same("lumoqhcz.zvd"), same("lumoqicz.zvd"), same("lumoqjcz.zvd"),
    same("lumoqkcz.zvd"), same("lumoqlcz.zvd"), same("lumoqmcz.zvd"), same("lumoqncz.zvd"), same("lumoqocz.zvd"),
    same("lumoqpcz.zvd"), same("lumoqqcz.zvd"), same("lumoqrcz.zvd"), same("lumoqscz.zvd"), same("lumoqtcz.zvd"),
    same("lumoqucz.zvd"), same("lumoqvcz.zvd"), same("lumoqwcz.zvd"), same("lumoqxcz.zvd"), same("lumoqycz.zvd"),
    same("lumoqzcz.zvd"),
    same("lmszsj43.zvd"), same("lmszsj05.zvd"), same("lmszsj06.zvd"), same("cfontset.zvd"),
    same("delck.txt"), same("ftlmzdym.txt"), same("lmgbkbh.zvd"),
    same("lmwbpy.txt"), same("cwb.ov1"), same("lumopymb.ov1"),
};

// The data dir's copy of a row that a backup takes: a ".bak" that waits to
// replace the live file at the next load is the newer one (a restore left
// it there, or a batch saved it), the live file otherwise.
std::string backup_source(const FolderBackupFile& file) {
  const NewestCopy newest = newest_copy(file.live);
  return data_path(newest.from == NewestCopy::From::Pending ? newest.name : std::string(file.live));
}

TaskResult counted(int mode, const TaskParams& params, TaskContext& context, const char* format) {
  context.show_bar();
  const int copied = backUPsj0(mode, params.path);
  context.progress(25);
  char message[96];
  std::snprintf(message, sizeof message, format, copied);
  TaskResult result;
  result.message = message;
  return result;
}

}  // namespace

const FolderBackupFile* folder_backup_file(int index) {
  return index >= 0 && index < kFolderBackupFiles ? &kSet[index] : nullptr;
}

int backUPsj0(int mode, const std::string& folder) {
  if (folder.empty()) return 0;
  int copied = 0;
  for (const FolderBackupFile& file : kSet) {
    const std::string source = mode == kBackUp ? backup_source(file) : join_path(folder, file.in_folder);
    const std::string target = mode == kBackUp ? join_path(folder, file.in_folder) : data_path(file.restored_as);
    if (source.empty() || target.empty() || file_exist(source) != 1) continue;
    if (CopyFileA(source, target) == 1)
      ++copied;
    else
      log_error("data manager: cannot copy " + source + " to " + target);
  }
  return copied;
}

TaskResult folder_backup_task(const TaskParams& params, TaskContext& context) {
  return counted(kBackUp, params, context, "备份了%d个文件，备份完毕!");
}

TaskResult folder_restore_task(const TaskParams& params, TaskContext& context) {
  return counted(kRestore, params, context, "恢复了%d个文件，恢复完毕!");
}

void register_folder_backup_tasks() {
  set_page_task(PageId::Backup, false, folder_backup_task);
  set_page_task(PageId::Restore, false, folder_restore_task);
}

}  // namespace datamgr

// Backing the most valuable user files up to a folder of the user's choice
// (a removable disk, typically) and bringing them back.
#pragma once

#include <string>

#include "datamgr/task_worker.h"

namespace datamgr {

inline constexpr int kFolderBackupFiles = 55;

struct FolderBackupFile {
  const char* live;         // the name in the data dir (the backup's source)
  const char* in_folder;    // the name in the chosen folder
  const char* restored_as;  // the name a restore writes into the data dir
};

// Row `index` of the backup set, in copy order; null outside.
const FolderBackupFile* folder_backup_file(int index);

inline constexpr int kBackUp = 0;
inline constexpr int kRestore = 1;

// mode kBackUp copies the set from the data dir into `folder`, kRestore from
// `folder` into the data dir. Each file is replaced atomically; a missing
// source or a failed copy is skipped (and logged) and the next row goes on.
// Returns the number of files copied, 0 .. kFolderBackupFiles.
int backUPsj0(int mode, const std::string& folder);

// The worker's tasks of the backup page and of the restore page's folder
// restore: the copy and its count in the page's message.
TaskResult folder_backup_task(const TaskParams& params, TaskContext& context);
TaskResult folder_restore_task(const TaskParams& params, TaskContext& context);

// Registers the two tasks with their pages.
void register_folder_backup_tasks();

}  // namespace datamgr

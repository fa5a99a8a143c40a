// The newest copy of a user file that the input-method process replaces at
// its next load: a restore or an earlier edit of the data manager may have
// left a ".bak" of it waiting in the data dir. A page that reads such a file
// to change and save it starts from that backup (it is the newer copy), but
// only when the input-method process would take it over itself: a backup
// that fails the process's own checks is never built upon.
#pragma once

#include <string>
#include <string_view>

namespace datamgr {

struct NewestCopy {
  enum class From {
    File,     // no backup waits: the file itself
    Pending,  // a sound backup waits: read it instead of the file
    Refused,  // a backup waits that the next load would set aside
  };
  From from = From::File;
  std::string name;  // the data dir's name to read (the file or its backup)
};

// Where the newest copy of the data dir's `file` is.
NewestCopy newest_copy(std::string_view file);

// What a page says when it does not run because a waiting backup of its
// file cannot be used: the backup's name and what to do.
std::string refused_backup_message(std::string_view backup);

// What became of a page's save of a file and its backup.
enum class SaveOutcome {
  Saved,               // both written
  NotSaved,            // nothing written: the data dir is as it was
  SavedWithoutBackup,  // the file written, its backup not
};

// Saves `bytes` as the data dir's `file` and then as the backup that the
// input method's next load folds over it (for a file that has one), as one
// outcome for the page. The backup follows the file: a file that cannot be
// written leaves no backup for the next load to take over, and a backup
// that was waiting stays as it was. A file written without its backup
// still arrives: the running input method does not save over a dictionary
// that another program rewrote after it read it, and at its next start the
// file is the newest copy.
SaveOutcome save_with_pending_copy(std::string_view file, std::string_view bytes);

// The page's message for an outcome; empty for Saved.
std::string save_outcome_message(SaveOutcome outcome);

}  // namespace datamgr

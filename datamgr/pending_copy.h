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

}  // namespace datamgr

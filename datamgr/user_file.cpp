/*
 * Wraps whole-file reading and writing for callers that change the bytes in memory in between. The
 * state keeps a file that does not exist apart from one that fails to read.
 */
#include "datamgr/user_file.h"

#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "datamgr/utilities.h"

namespace datamgr {

UserFile read_user_file(std::string_view name) {
  UserFile file;
  const std::string path = find_file(name, kDataThenInstall);
  // The state is still Missing here, which callers may treat as an empty file.
  if (path.empty()) return file;
  std::optional<std::string> bytes = read_whole_file(path);
  if (!bytes) {
    log_error("data manager: cannot read " + path);
    file.state = UserFile::State::Unreadable;
    return file;
  }
  file.state = UserFile::State::Read;
  file.bytes = std::move(*bytes);
  return file;
}

bool write_user_file(std::string_view name, std::string_view bytes) {
  return lmwsjwj(name, bytes.data(), bytes.size());
}

void drop_trailing_nuls(std::string& bytes) {
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
}

}  // namespace datamgr

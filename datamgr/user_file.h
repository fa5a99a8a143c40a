// Reading and rewriting the small user files that the pages edit: the
// user's copy in the data dir, else the shipped one in the install dir, read
// whole; written back whole, atomically, into the data dir.
#pragma once

#include <string>
#include <string_view>

namespace datamgr {

struct UserFile {
  enum class State { Missing, Read, Unreadable };
  State state = State::Missing;
  std::string bytes;  // the whole file when Read, else empty
};

// The data dir's copy of `name`, else the install dir's.
UserFile read_user_file(std::string_view name);

// Replaces the data dir's `name` with `bytes`; false (logged) on failure.
bool write_user_file(std::string_view name, std::string_view bytes);

// Messages of the pages when a file cannot be read or written: nothing was
// changed.
inline constexpr char kReadFailed[] = "读取数据文件失败，未作修改！";
inline constexpr char kWriteFailed[] = "保存数据文件失败，未作修改！";
// A file saved whose backup for the input method's next load could not be
// written: the change is saved and arrives at that start all the same.
inline constexpr char kSavedWithoutBackup[] = "已经保存！备份文件保存失败，需要重启输入法才能生效！";
// The pages' message after a successful edit.
inline constexpr char kAddedRestartIme[] = "已经增加！需要重启输入法才能生效！";

// Drops NUL bytes at the end: a reader stops at the first NUL, so text
// appended behind them would never be seen.
void drop_trailing_nuls(std::string& bytes);

}  // namespace datamgr

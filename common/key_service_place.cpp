#include "common/key_service_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/dirs.h"

namespace {

constexpr char kSocketName[] = "RURUR_SERVICE_XZWB";

std::string error_text(int error) { return std::strerror(error); }

// Empty when this user may create files in `dir`, else the reason.
std::string unwritable_reason(const std::string& dir) {
  if (dir.empty()) return "no home directory";
  struct stat info {};
  if (::stat(dir.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return error_text(ENOTDIR);
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return error_text(errno);
  return {};
}

// A folder nobody but this user can enter: a real directory (not a link),
// owned by this user, without group or other access. Empty when it is one.
std::string private_folder_problem(const std::string& dir) {
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0) return error_text(errno);
  if (!S_ISDIR(info.st_mode)) return "not a directory";
  if (info.st_uid != ::geteuid()) return "owned by another user";
  if ((info.st_mode & 077) != 0) return "open to other users";
  return {};
}

// "<$XDG_RUNTIME_DIR>/divovazedu", made 0700 when missing; empty with the
// reason in `problem` when it cannot be used.
std::string runtime_folder(std::string& problem) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') {
    problem = "XDG_RUNTIME_DIR is not set";
    return {};
  }
  // The runtime dir itself must be this user's private one: a shared
  // folder would let another user put a socket of their own in our place.
  if (std::string why = private_folder_problem(runtime); !why.empty()) {
    problem = std::string("XDG_RUNTIME_DIR ") + runtime + ": " + why;
    return {};
  }
  const std::string folder = join_path(runtime, kRuntimeFolderName);
  if (folder.empty()) {
    problem = "XDG_RUNTIME_DIR is too long";
    return {};
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = "cannot create " + folder + ": " + error_text(errno);
    return {};
  }
  if (std::string why = private_folder_problem(folder); !why.empty()) {
    problem = folder + ": " + why;
    return {};
  }
  return folder;
}

}  // namespace

KeyServicePlace key_service_place() {
  KeyServicePlace place;
  const std::string data_problem = unwritable_reason(lmpath);
  if (data_problem.empty()) {
    place.socket = data_path(kSocketName);
    place.in_data_dir = true;
    return place;
  }
  std::string runtime_problem;
  const std::string folder = runtime_folder(runtime_problem);
  if (!folder.empty()) {
    place.socket = join_path(folder, kSocketName);
    return place;
  }
  place.problem = "the data folder " + (lmpath.empty() ? std::string("~/.vozerev") : lmpath) +
                  " is not writable (" + data_problem + ") and no private runtime folder can stand in (" +
                  runtime_problem + ")";
  return place;
}

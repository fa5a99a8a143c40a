#include "common/dirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "common/debuglog.h"
#include "common/fileio.h"

std::string lmpath;
std::string lmyhpath;
std::string lmexepath;

std::string home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // No HOME (started from a bare service manager): ask the password database
  // rather than sharing one fixed folder between all users.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir)
    return found->pw_dir;
  return {};
}

std::string join_path(std::string_view dir, std::string_view name) {
  if (dir.empty() || name.empty()) return {};
  if (dir.size() + 1 + name.size() > kMaxPath) return {};
  std::string path(dir);
  path += '/';
  path += name;
  return path;
}

std::string data_path(std::string_view name) { return join_path(lmpath, name); }
std::string user_path(std::string_view name) { return join_path(lmyhpath, name); }
std::string install_path(std::string_view name) { return join_path(lmexepath, name); }

namespace {

// Creates a private directory with its marker unless the marker is there.
void make_private_dir(const std::string& dir) {
  const std::string marker = join_path(dir, "readme.txt");
  if (marker.empty() || file_exist(marker)) return;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    log_error("getlmwbdir: cannot create " + dir);
    return;
  }
  static const char kMarker[10] = {'d', 'i', 'v', 'o', 'v', 'a', 'z', 'e', 'd', 'u'};
  if (!wfile(marker, kMarker, sizeof kMarker)) log_error("getlmwbdir: cannot write " + marker);
}

}  // namespace

const std::string& getlmwbdir() {
  const char* override_dir = std::getenv(kInstallDirEnv);
  lmexepath = (override_dir && *override_dir && std::string_view(override_dir).size() < kMaxPath)
                  ? override_dir
                  : kInstallDir;

  const std::string home = home_dir();
  const std::string data = home.empty() ? std::string() : join_path(home, ".vozerev");
  const std::string user = home.empty() ? std::string() : join_path(home, "vero8");
  if (data.empty() || user.empty()) {
    // A home we cannot use (unknown, or too long to hold our paths): refuse
    // to invent a shared folder; every file operation then fails cleanly.
    lmpath.clear();
    lmyhpath.clear();
    log_error("getlmwbdir: no usable home directory");
    return lmpath;
  }
  lmpath = data;
  lmyhpath = user;
  make_private_dir(lmpath);
  make_private_dir(lmyhpath);
  const std::string marker = data_path("lmexepath.txt");
  if (!marker.empty()) wfile(marker, lmexepath.data(), lmexepath.size());
  return lmpath;
}

#include "common/fileio.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/kept_copies.h"

LmFile& LmFile::operator=(LmFile&& other) noexcept {
  if (this != &other) {
    close();
    stream_ = std::exchange(other.stream_, nullptr);
    state_ = other.state_;
  }
  return *this;
}

void LmFile::close() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
}

LmFile lmopen0(const std::string& path, int mode) {
  if (path.empty()) return LmFile(LmFile::State::OpenFailed);
  const char* how = "rb";
  if (mode == 2) how = "rb+";
  else if (mode == 3) how = "wb";
  // "e": O_CLOEXEC, so programs we start never inherit our files.
  std::string flags = std::string(how) + "e";
  return LmFile(std::fopen(path.c_str(), flags.c_str()), LmFile::State::Open);
}

LmFile lmcreat(const std::string& path) { return lmopen0(path, 3); }

long get_file_size(const std::string& path) {
  LmFile file = lmopen0(path, 1);
  if (!file.ok()) return -1;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return -1;
  return std::ftell(file.get());
}

int file_exist(const std::string& path) { return get_file_size(path) >= 0 ? 1 : 0; }

std::string find_file(std::string_view name, int where) {
  if (where == kUserOnly) {
    std::string path = user_path(name);
    return file_exist(path) ? path : std::string();
  }
  if (where != kInstallOnly) {
    std::string path = data_path(name);
    if (file_exist(path)) return path;
  }
  if (where != kDataOnly) {
    std::string path = install_path(name);
    if (file_exist(path)) return path;
  }
  return {};
}

long lookup_file_size(std::string_view name, int where) {
  const std::string path = find_file(name, where);
  return path.empty() ? -1 : get_file_size(path);
}

LmFile lmopen(std::string_view name, int mode, int where) {
  const std::string path = find_file(name, where);
  if (path.empty()) return LmFile(LmFile::State::NotFound);
  return lmopen0(path, mode);
}

std::size_t lmread(LmFile& file, void* buffer, std::size_t length) {
  if (!file.ok() || !buffer || length == 0) return 0;
  return std::fread(buffer, 1, length, file.get());
}

std::size_t lmwrite(LmFile& file, const void* data, std::size_t length) {
  if (!file.ok() || !data || length == 0) return 0;
  return std::fwrite(data, 1, length, file.get());
}

long lmseek(LmFile& file, long offset, int whence) {
  if (!file.ok()) return -1;
  if (whence == 2) {
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return -1;
    return std::ftell(file.get());
  }
  return std::fseek(file.get(), offset, whence) == 0 ? 0 : -1;
}

void lmclose(LmFile& file) { file.close(); }

std::size_t lmreadwj(std::string_view name, void* buffer, std::size_t max, int where) {
  LmFile file = lmopen(name, 1, where);
  return lmread(file, buffer, max);
}

int readqvsjwj(std::string_view name, void* buffer, std::size_t length) {
  for (int source : {1, 2}) {
    const std::string path = source == 1 ? data_path(name) : install_path(name);
    LmFile file = lmopen0(path, 1);
    if (!file.ok()) continue;
    lmread(file, buffer, length);
    return source;
  }
  return 0;
}

namespace {

bool write_all(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

namespace {

// Creates the save's temporary file and marks it as in use (an exclusive
// flock) until it is renamed or this process dies; it is renamed while
// still open, so the mark covers it to the end. Between the creation and
// the lock a start-up sweep could take the file for a leftover and remove
// it: a file found unlinked once locked is dropped and another one made.
// A sweep running again and again can win that race several times in a row
// on a busy machine, and a save that gave up would lose the user's data, so
// the tries are many (each one costs a file creation only).
int create_held_temp(const std::string& path, std::string& tmp) {
  constexpr int kTries = 64;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    tmp = path + kSaveTempSuffix + std::string(kSaveTempRandomChars, 'X');
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
      log_error("save: cannot create a temporary file for " + path + ": " + std::strerror(errno));
      return -1;
    }
    struct stat st {};
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    ::close(fd);
  }
  log_error("save: the temporary file for " + path + " kept vanishing");
  return -1;
}

bool replace_file(const std::string& path, const void* data, std::size_t length, bool sync) {
  if (path.empty() || path.size() + 16 > kMaxPath) {
    log_error("save: path refused: " + path);
    return false;
  }
  // Keep the permissions of the file we replace; new files get 0600.
  mode_t mode = 0600;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;

  std::string tmp;
  const int fd = create_held_temp(path, tmp);
  if (fd < 0) return false;
  const bool written = ::fchmod(fd, mode) == 0 &&
                       write_all(fd, static_cast<const char*>(data), length) && (!sync || ::fsync(fd) == 0);
  const bool renamed = written && ::rename(tmp.c_str(), path.c_str()) == 0;
  const int error = errno;
  const bool closed = ::close(fd) == 0;
  if (renamed && closed) return true;
  log_error("save: cannot write " + path + ": " + std::strerror(closed ? error : errno));
  if (!renamed) ::unlink(tmp.c_str());
  return false;
}

}  // namespace

bool wfile(const std::string& path, const void* data, std::size_t length) {
  return replace_file(path, data, length, true);
}

bool wfile_unsynced(const std::string& path, const void* data, std::size_t length) {
  return replace_file(path, data, length, false);
}

bool lmwsjwj(std::string_view name, const void* data, std::size_t length) {
  return wfile(data_path(name), data, length);
}

bool lmwsjwj0(std::string_view name, const void* data, std::size_t length, int dir) {
  return wfile(dir == 1 ? user_path(name) : data_path(name), data, length);
}

int CopyFileA(const std::string& source, const std::string& destination) {
  LmFile in = lmopen0(source, 1);
  if (!in.ok()) return 0;
  std::string bytes;
  char block[4096];
  for (;;) {
    std::size_t n = std::fread(block, 1, sizeof block, in.get());
    bytes.append(block, n);
    if (n < sizeof block) break;
  }
  if (std::ferror(in.get())) return 0;
  return wfile(destination, bytes.data(), bytes.size()) ? 1 : 0;
}

std::string rename_aside(const std::string& path) {
  for (int i = 0; i < 100; ++i) {
    std::string target = kept_copy_path(path, kDamagedSuffix, i);
    if (file_exist(target)) continue;
    if (::rename(path.c_str(), target.c_str()) == 0) {
      log_error("damaged file moved aside: " + path + " -> " + target);
      return target;
    }
    break;
  }
  log_error("cannot move damaged file aside: " + path);
  return {};
}

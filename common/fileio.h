// Thin file wrappers, the data-file lookup rule and whole-file utilities.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// An open file stream that closes itself. A lookup that found the file in
// none of the allowed directories gives a handle in the NotFound state (the
// system's "-1" handle); a file that exists but cannot be opened gives
// OpenFailed. Callers treat both as failure.
class LmFile {
 public:
  enum class State { Open, NotFound, OpenFailed };

  LmFile() = default;
  explicit LmFile(State state) : state_(state) {}
  LmFile(std::FILE* stream, State state) : stream_(stream), state_(stream ? state : State::OpenFailed) {}
  LmFile(const LmFile&) = delete;
  LmFile& operator=(const LmFile&) = delete;
  LmFile(LmFile&& other) noexcept { *this = std::move(other); }
  LmFile& operator=(LmFile&& other) noexcept;
  ~LmFile() { close(); }

  bool ok() const { return stream_ != nullptr; }
  bool not_found() const { return state_ == State::NotFound; }
  State state() const { return state_; }
  std::FILE* get() const { return stream_; }
  void close();

 private:
  std::FILE* stream_ = nullptr;
  State state_ = State::NotFound;
};

// Lookup rules of lmopen / lmreadwj.
enum LookupRule : int {
  kDataThenInstall = 0,
  kInstallOnly = 1,
  kDataOnly = 2,
  kUserOnly = 3,
};

// Open modes of lmopen0: 1 read, 2 read and write an existing file, 3 write.
LmFile lmopen0(const std::string& path, int mode);
LmFile lmopen(std::string_view name, int mode, int where);
LmFile lmcreat(const std::string& path);
std::size_t lmread(LmFile& file, void* buffer, std::size_t length);
std::size_t lmwrite(LmFile& file, const void* data, std::size_t length);
// whence 2: the file size (offset unused); otherwise fseek's 0 or -1.
long lmseek(LmFile& file, long offset, int whence);
void lmclose(LmFile& file);

long get_file_size(const std::string& path);
int file_exist(const std::string& path);

// Full path of `name` by a lookup rule; empty when it exists nowhere.
std::string find_file(std::string_view name, int where);
// Size of `name` by a lookup rule; -1 when it exists nowhere.
long lookup_file_size(std::string_view name, int where);

// Reads at most `max` bytes of `name` found by `where`; 0 when found nowhere.
// The buffer is not terminated.
std::size_t lmreadwj(std::string_view name, void* buffer, std::size_t max, int where);
// Reads up to `length` bytes of the data dir's copy, else the install dir's.
// 1: data dir copy read, 2: install dir copy read, 0: neither exists.
int readqvsjwj(std::string_view name, void* buffer, std::size_t length);

// Whole-file writers. Each replaces the file atomically (temporary file in the
// same folder, fsync, rename) and returns false, after logging, on failure.
// The temporary file is "<path>" + kSaveTempSuffix + six random letters or
// digits (mkstemp's), held under an exclusive flock until it is renamed so
// that a sweep of leftovers (temp_sweep.h) never takes a save in progress.
inline constexpr char kSaveTempSuffix[] = ".tmp";
inline constexpr std::size_t kSaveTempRandomChars = 6;
bool wfile(const std::string& path, const void* data, std::size_t length);
// The same replacement without the fsync, for many small files that the
// caller makes durable together afterwards (one syncfs): a reader still
// never sees a half-written file.
bool wfile_unsynced(const std::string& path, const void* data, std::size_t length);
bool lmwsjwj(std::string_view name, const void* data, std::size_t length);
bool lmwsjwj0(std::string_view name, const void* data, std::size_t length, int dir);

// Copies source to destination (atomically); 1 on success, 0 on failure.
int CopyFileA(const std::string& source, const std::string& destination);

// Moves a damaged file out of the way ("<path>.damaged", then ".damaged1"...)
// instead of deleting it. Returns the new path, empty on failure.
std::string rename_aside(const std::string& path);

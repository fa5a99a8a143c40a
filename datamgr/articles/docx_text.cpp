// The text of ".docx" documents: the archive is copied into the data dir's
// "ziptimp", only its document part "word/document.xml" is unpacked, into
// the private folder "ziptimp/sy" that is emptied first, and the part is
// read back and stripped of its tags.
//
// The archive is the user's but may come from anywhere, so nothing in it
// is trusted: the part's unpacked size is checked against the cap before
// unpacking, no other member is unpacked, and the part is read only when it
// is a plain file inside the private folder (never through a link).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "datamgr/articles/document_text.h"
#include "datamgr/articles/outside_programs.h"
#include "datamgr/articles/zip_directory.h"
#include "datamgr/utilities.h"

namespace datamgr {

namespace {

constexpr char kZipFolder[] = "ziptimp";
constexpr char kUnpackFolder[] = "sy";
constexpr char kArchiveCopy[] = "test.zip";
constexpr char kPartFolder[] = "word";
constexpr char kPartFile[] = "document.xml";
constexpr char kPart[] = "word/document.xml";

// A descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

bool is_real_directory(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Empties the unpack folder by removing it (a link in its place is removed,
// not followed) and creates it again for our user alone.
bool fresh_private_folder(const std::string& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (error) {
    log_error("cannot empty " + folder + ": " + error.message());
    return false;
  }
  if (::mkdir(folder.c_str(), 0700) != 0) {
    log_error("cannot create " + folder);
    return false;
  }
  return true;
}

// unzip has no end-of-options marker ("--" is its negation prefix), so a
// path it is given must not start with '-': a relative one gets "./".
std::string not_an_option(const std::string& path) { return path.front() == '/' ? path : "./" + path; }

void remove_quietly(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
}

// The size of a plain file, none for anything else (a folder, a fifo that
// "cp" would wait on forever, a device).
std::optional<std::uint64_t> plain_file_size(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

// Reads at most `max` bytes of the part that unzip left in `folder`. Each
// step opens without following links, so a member unpacked as a link (or
// a folder replaced by one) cannot make us read a file outside the folder.
std::string read_part(const std::string& folder, std::size_t max) {
  Fd top(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!top.ok()) return {};
  Fd word(::openat(top.get(), kPartFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!word.ok()) return {};
  Fd part(::openat(word.get(), kPartFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!part.ok() || ::fstat(part.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  std::string bytes;
  char block[65536];
  while (bytes.size() < max) {
    const ssize_t got = ::read(part.get(), block, std::min(sizeof block, max - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
  }
  return bytes;
}

// Whether the copied archive names the part, and it unpacks within the cap
// (a few kilobytes of archive can unpack to gigabytes).
bool part_fits(const std::string& archive) {
  const std::optional<std::string> bytes = read_whole_file(archive);
  if (!bytes) return false;
  const std::optional<std::uint64_t> size = zip_member_size(*bytes, kPart);
  if (!size) return false;  // no document part: nothing to unpack
  if (*size > kDocumentSizeMax) {
    log_error("docx: the document part unpacks to " + std::to_string(*size) + " bytes; refused");
    return false;
  }
  return true;
}

}  // namespace

std::string xmlcl(std::string_view xml) {
  std::string text;
  bool inside_text = false;  // after a '>' and before the next '<'
  for (const char c : xml) {
    if (c == '>')
      inside_text = true;
    else if (c == '<')
      inside_text = false;
    else if (inside_text)
      text.push_back(c);
  }
  return text;
}

std::string docxzip(const std::string& path, std::size_t max) {
  if (max > kDocumentSizeMax) max = kDocumentSizeMax;
  const std::string zip_folder = data_path(kZipFolder);
  if (zip_folder.empty()) return {};
  // A link in its place is refused before lmmkdir, which would write its
  // marker through it.
  struct stat st {};
  const bool present = ::lstat(zip_folder.c_str(), &st) == 0;
  if (!present || S_ISDIR(st.st_mode)) lmmkdir(zip_folder);
  if (!is_real_directory(zip_folder)) {
    log_error("docx: " + zip_folder + " is no folder of ours");
    return {};
  }
  const std::string archive = join_path(zip_folder, kArchiveCopy);
  const std::string unpack_folder = join_path(zip_folder, kUnpackFolder);
  if (archive.empty() || unpack_folder.empty()) return {};
  lmdelfile(archive);

  const std::optional<std::uint64_t> size = plain_file_size(path);
  if (!size || *size > kDocumentSizeMax) return {};
  if (!copy_file(path, archive)) return {};
  std::this_thread::sleep_for(std::chrono::microseconds(50));
  if (!names_file(archive)) return {};

  std::string text;
  if (part_fits(archive) && fresh_private_folder(unpack_folder) &&
      lmcmd({"unzip", "-o", "-d", not_an_option(unpack_folder), not_an_option(archive), kPart})) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    text = xmlcl(read_part(unpack_folder, max));
  }
  // The user's document does not stay behind in the data dir.
  remove_quietly(unpack_folder);
  lmdelfile(archive);
  return text;
}

}  // namespace datamgr

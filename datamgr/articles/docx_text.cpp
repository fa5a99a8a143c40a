// The text of ".docx" documents: the archive is copied into the data dir's
// "ziptimp", only its document part "word/document.xml" is unpacked, to a
// pipe that we read, and the part is stripped of its tags.
//
// The archive is the user's but may come from anywhere, so nothing in it
// is trusted: no member is ever written to disk (a link, a path that climbs
// out, a part that unpacks to gigabytes), and the cap holds on the bytes
// that actually come out of the pipe, whatever size the archive declares.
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
constexpr char kPart[] = "word/document.xml";

bool is_real_directory(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

// Whether the copied archive names the part, and says that it unpacks
// within the cap: a quick refusal of an honest archive (a dishonest one is
// stopped at the cap while it unpacks).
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
  if (archive.empty()) return {};
  lmdelfile(archive);
  // An unpack folder of an earlier version holds the user's text: gone.
  const std::string unpack_folder = join_path(zip_folder, kUnpackFolder);
  if (!unpack_folder.empty()) remove_quietly(unpack_folder);

  const std::optional<std::uint64_t> size = plain_file_size(path);
  if (!size || *size > kDocumentSizeMax) return {};
  if (!copy_file(path, archive)) return {};
  std::this_thread::sleep_for(std::chrono::microseconds(50));
  if (!names_file(archive)) return {};

  std::string text;
  if (part_fits(archive)) {
    // One byte past the cap tells a part that is too large.
    std::string part;
    if (lmcmd_output({"unzip", "-p", not_an_option(archive), kPart}, part, kDocumentSizeMax + 1)) {
      if (part.size() > kDocumentSizeMax) {
        log_error("docx: the document part unpacks to more than " + std::to_string(kDocumentSizeMax) +
                  " bytes; refused");
      } else {
        if (part.size() > max) part.resize(max);
        text = xmlcl(part);
      }
    }
  }
  // The user's document does not stay behind in the data dir.
  lmdelfile(archive);
  return text;
}

}  // namespace datamgr

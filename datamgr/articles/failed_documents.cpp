#include "datamgr/articles/failed_documents.h"

#include <sys/stat.h>

#include <optional>
#include <vector>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/fileio.h"
#include "datamgr/utilities.h"

namespace datamgr {

namespace {

// A line is "<size> <mtime seconds>.<nanoseconds> <path>"; a path holds no
// line end (the import takes no such names), and the file is read bounded.
constexpr std::size_t kFileMax = 1 << 20;

std::optional<std::string> identity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + " " + path;
}

std::vector<std::string> lines() {
  std::vector<std::string> out;
  const std::string file = data_path(kFailedDocumentsFile);
  if (file.empty() || get_file_size(file) > static_cast<long>(kFileMax)) return out;
  const std::optional<std::string> text = read_whole_file(file);
  if (!text) return out;
  std::size_t at = 0;
  while (at < text->size()) {
    std::size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    if (end > at) out.push_back(text->substr(at, end - at));
    at = end + 1;
  }
  return out;
}

}  // namespace

bool failed_before(const std::string& path) {
  const std::optional<std::string> now = identity(path);
  if (!now) return false;
  for (const std::string& line : lines())
    if (line == *now) return true;
  return false;
}

void remember_failure(const std::string& path) {
  if (path.find('\n') != std::string::npos) return;
  const std::optional<std::string> now = identity(path);
  if (!now) return;
  std::vector<std::string> kept;
  // An older entry of the same document goes: it names a state that is gone.
  const std::string suffix = " " + path;
  for (std::string& line : lines())
    if (line.size() < suffix.size() || line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0)
      kept.push_back(std::move(line));
  kept.push_back(*now);
  if (kept.size() > kFailedDocumentsMax) kept.erase(kept.begin(), kept.end() - kFailedDocumentsMax);
  std::string text;
  for (const std::string& line : kept) text += line + "\n";
  if (!lmwsjwj(kFailedDocumentsFile, text.data(), text.size()))
    log_error("article import: cannot remember the documents that gave no text");
}

}  // namespace datamgr

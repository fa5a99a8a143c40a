#include "datamgr/articles/document_stamp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "common/articles.h"
#include "common/dirs.h"
#include "common/fileio.h"

namespace datamgr {
namespace {

// Enough of a text to hold its stamp.
constexpr std::size_t kStampRead = 40;

// The decimal number at `at`, and where it ends.
int number_at(std::string_view text, std::size_t& at) {
  int value = 0;
  for (int digits = 0; at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 9; ++at, ++digits)
    value = value * 10 + (text[at] - '0');
  return value;
}

}  // namespace

std::optional<DocumentTime> document_time(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  std::tm local {};
  if (!::localtime_r(&st.st_mtime, &local)) return std::nullopt;
  return DocumentTime{(local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday,
                      local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec};
}

std::string stamp_text(const DocumentTime& time) {
  return "FT=" + std::to_string(time.date) + "-" + std::to_string(time.time) + " ";
}

std::optional<DocumentTime> read_stamp(std::string_view text) {
  if (text.substr(0, 3) != "FT=") return std::nullopt;
  std::size_t at = 3;
  DocumentTime stamp;
  stamp.date = number_at(text, at);
  ++at;  // the '-'
  stamp.time = number_at(text, at);
  return stamp;
}

std::string article_text_path(const std::string& name) {
  return data_path(std::string(kArticleTextFolder) + "/" + name + ".txt");
}

int isyjwjtime(const std::string& path, const std::string& name, DocumentTime& time) {
  const std::optional<DocumentTime> now = document_time(path);
  if (!now) return 0;
  time = *now;
  const std::string text_path = article_text_path(name);
  char head[kStampRead];
  LmFile file = lmopen0(text_path, 1);
  if (!file.ok()) return 1;
  const std::size_t n = lmread(file, head, sizeof head);
  file.close();
  const std::optional<DocumentTime> stored = read_stamp(std::string_view(head, n));
  if (!stored) return 1;
  if (stored->date > time.date || (stored->date == time.date && stored->time >= time.time)) return 0;
  // The document changed: its old text goes, and so, at the next clean-up,
  // its record, unless the new text replaces both.
  ::unlink(text_path.c_str());
  return 1;
}

}  // namespace datamgr

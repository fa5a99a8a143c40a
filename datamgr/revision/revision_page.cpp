#include "datamgr/revision/revision_page.h"

#include <fstream>
#include <iterator>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/encoding.h"
#include "common/fileio.h"
#include "datamgr/page_tasks.h"
#include "datamgr/revision/revision_compare.h"
#include "datamgr/utilities.h"

namespace datamgr {

namespace {

std::string read_at_most(const std::string& path, std::size_t max) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text(max, '\0');
  in.read(text.data(), static_cast<std::streamsize>(max));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// A path too short to name a ".txt" is cleared; another ending is refused.
enum class PathCheck { Usable, TooShort, NotTxt };
PathCheck check_path(const std::string& path) {
  if (path.size() < 4) return PathCheck::TooShort;
  return path.compare(path.size() - 4, 4, ".txt") == 0 ? PathCheck::Usable : PathCheck::NotTxt;
}

constexpr char kFallbackHead[] =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb18030\">\r\n"
    "<style>.xghjclass{font-size:16px;line-height:180%}.kuang{border:1px solid #aa0000}"
    ".xgyd{color:#aa0000;font-size:12px}</style></head><body>\r\n";
constexpr char kFallbackTail[] = "</body></html>\r\n";

}  // namespace

bool well_formed_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t n;
    unsigned lo = 0x80, hi = 0xBF;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + n >= text.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const unsigned char t = static_cast<unsigned char>(text[i + k]);
      const unsigned a = k == 1 ? lo : 0x80, b = k == 1 ? hi : 0xBF;
      if (t < a || t > b) return false;
    }
    i += n + 1;
  }
  return true;
}

std::string revision_text_as_gb(std::string_view raw) {
  std::string gb = well_formed_utf8(raw) ? utf8_to_gb(raw) : std::string(raw);
  gb.resize(cut_on_char_boundary(gb, kRevisionTextMax));
  return gb;
}

std::string read_revision_file(const std::string& path) {
  return revision_text_as_gb(read_at_most(path, kRevisionTextMax));
}

std::string revision_page_html(std::string_view revision, std::string_view old) {
  // Without the install's templates the page still declares its GB text
  // and the classes the table uses; otherwise a browser shows it garbled.
  std::string head = read_at_most(install_path(kRevisionHead), kRevisionTemplateMax);
  std::string tail = read_at_most(install_path(kRevisionTail), kRevisionTemplateMax);
  if (head.empty()) head = kFallbackHead;
  if (tail.empty()) tail = kFallbackTail;
  return head + httpwgxgqv(revision, old) + tail;
}

bool wxghjhtmwj(std::string_view revision, std::string_view old, const PageOpener& open) {
  const std::string path = data_path(kRevisionPage);
  const std::string page = revision_page_html(revision, old);
  if (path.empty() || !wfile(path, page.data(), page.size())) {
    log_error("data manager: cannot write the revision page " + path);
    return false;
  }
  if (open)
    open(path);
  else
    qvrun(path);
  return true;
}

bool clicked52(std::string_view old_utf8, std::string_view revision_utf8, const PageOpener& open) {
  const std::string old = revision_text_as_gb(old_utf8);
  const std::string revision = revision_text_as_gb(revision_utf8);
  if (old.empty() || revision.empty()) return false;
  return wxghjhtmwj(revision, old, open);
}

TaskResult revision_files_task(const TaskParams& params, TaskContext& context) {
  TaskResult result;
  for (const std::string* path : {&params.path, &params.second_path}) {
    switch (check_path(*path)) {
      case PathCheck::TooShort:
        result.message = "";
        return result;
      case PathCheck::NotTxt:
        result.message = kNeedTxt;
        return result;
      case PathCheck::Usable:
        break;
    }
  }
  context.show_bar();
  const std::string old = read_revision_file(params.path);
  const std::string revision = read_revision_file(params.second_path);
  wxghjhtmwj(revision, old);
  context.progress(kBarBlocks);
  return result;
}

void register_revision_tasks() { set_page_task(PageId::RevisionFiles, false, revision_files_task); }

}  // namespace datamgr

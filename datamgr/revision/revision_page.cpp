/*
 * Turns two texts, from files or from text fields, into a page of revision marks, written to the
 * data dir and shown in the browser. A click either stops the running task or checks the input and
 * starts one. On the worker the texts become GB first, then the comparison table is built between
 * two templates, saved and opened. One limit object per task carries the stop request and the
 * budget down to the comparison, and the opener's result travels back through a flag to the task's
 * result.
 */
#include "datamgr/revision/revision_page.h"

#include <fstream>
#include <iterator>

#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/encoding.h"
#include "common/fileio.h"
#include "datamgr/page_state.h"
#include "datamgr/page_tasks.h"
#include "datamgr/state.h"
#include "datamgr/revision/revision_compare.h"
#include "datamgr/utilities.h"

namespace datamgr {

namespace {

std::string read_at_most(const std::string& path, std::size_t max) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  // The buffer starts at the full limit and is cut to the count really read, so a short file ends
  // the read early without losing its bytes. A missing file and an empty one both give "".
  std::string text(max, '\0');
  in.read(text.data(), static_cast<std::streamsize>(max));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

PageOpener& page_opener() {
  static PageOpener opener;
  return opener;
}

// The bytes up to the last whole UTF-8 character: a file cut at the size
// limit may end inside one, and the test for UTF-8 would then fail on a
// text that is UTF-8 throughout.
std::string_view whole_utf8_characters(std::string_view bytes) {
  std::size_t lead = bytes.size();
  for (std::size_t back = 0; back < 4 && lead > 0; ++back) {
    const unsigned char c = static_cast<unsigned char>(bytes[lead - 1]);
    if (c < 0x80) return bytes;  // ends on an ASCII byte
    --lead;
    if (c >= 0xC0) {  // the lead byte of the last sequence
      const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      // With a three-byte character cut after two bytes, two bytes remain where three are needed,
      // so the text ends before its lead byte; with all three present nothing is removed.
      return bytes.size() - lead >= need ? bytes : bytes.substr(0, lead);
    }
  }
  // No lead byte among the last four bytes: this is not the end of a UTF-8 text, and the bytes
  // stay as they are.
  return bytes;
}

}  // namespace

bool well_formed_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t n;
    // The range of the second byte, narrowed for four lead bytes: E0 80 would be an overlong form,
    // ED A0 a surrogate, F0 80 overlong again and F4 90 beyond U+10FFFF. Later bytes take the full
    // 80 to BF.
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
      // A stray continuation byte, C0 and C1 (which could only begin overlong forms) and F5
      // upwards.
      return false;
    }
    // i + n is the index of the sequence's last byte. In a text of three bytes, E4 at index 1
    // needs index 3, so the text is refused as cut off.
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
  // GB18030 throughout: a character outside GBK (an emoji, a rarer
  // ideograph) becomes its four-byte sequence, which is compared and shown
  // like any other character.
  std::string gb(raw);
  if (well_formed_utf8(raw)) lmhzbmtogb(gb, kUtf8Encoding, static_cast<long>(gb.size()));
  // The cut follows the conversion because the length changes: common ideographs shrink from three
  // bytes to two, but a two-byte UTF-8 character outside GBK grows to four.
  gb.resize(cut_on_char_boundary(gb, kRevisionTextMax));
  return gb;
}

std::string read_revision_file(const std::string& path) {
  const std::string raw = read_at_most(path, kRevisionTextMax);
  // Only a read that filled the buffer can have been cut. The trimmed text is used only if it
  // proves to be UTF-8; otherwise the untrimmed bytes go on as GB, since trimming by UTF-8 rules
  // could take GB bytes away.
  if (raw.size() == kRevisionTextMax) {
    const std::string_view whole = whole_utf8_characters(raw);
    if (well_formed_utf8(whole)) return revision_text_as_gb(whole);
  }
  return revision_text_as_gb(raw);
}

void set_revision_page_opener(PageOpener open) { page_opener() = std::move(open); }

std::optional<std::string> revision_page_html(std::string_view revision, std::string_view old, CompareLimit& limit) {
  // The install's templates open and close the page; a missing one
  // contributes nothing.
  const std::string head = read_at_most(install_path(kRevisionHead), kRevisionTemplateMax);
  const std::string tail = read_at_most(install_path(kRevisionTail), kRevisionTemplateMax);
  if (head.empty() || tail.empty())
    log_error(std::string("data manager: the revision page's template ") + (head.empty() ? kRevisionHead : kRevisionTail) +
              " is missing from the install dir");
  std::optional<std::string> table = httpwgxgqv(revision, old, limit);
  if (!table) return std::nullopt;
  return head + *table + tail;
}

std::string revision_page_html(std::string_view revision, std::string_view old) {
  CompareLimit limit;
  // This limit has no stop function, so no stop can be asked for and the result is dereferenced
  // directly.
  return *revision_page_html(revision, old, limit);
}

bool wxghjhtmwj(std::string_view revision, std::string_view old, CompareLimit& limit, const PageOpener& open) {
  const std::optional<std::string> page = revision_page_html(revision, old, limit);
  if (!page) return false;  // stopped
  // A spent budget is only logged: the page is still written, unlike after a stop.
  if (limit.exhausted())
    log_error("data manager: the texts are too different to compare in full; the rest is marked as rewritten");
  const std::string path = data_path(kRevisionPage);
  if (path.empty() || !wfile(path, page->data(), page->size())) {
    log_error("data manager: cannot write the revision page " + path);
    return false;
  }
  // The caller's opener goes first, then the one set for the pages, then the desktop's. Its result
  // is not looked at here, so true means written, not shown; a caller that needs to know passes an
  // opener that notes it.
  if (open)
    open(path);
  else if (page_opener())
    page_opener()(path);
  else
    open_local_page(path);
  return true;
}

bool wxghjhtmwj(std::string_view revision, std::string_view old, const PageOpener& open) {
  CompareLimit limit;
  return wxghjhtmwj(revision, old, limit, open);
}

bool compare_text_fields(std::string_view old_utf8, std::string_view revision_utf8, CompareLimit& limit,
                         const PageOpener& open) {
  const std::string old = revision_text_as_gb(old_utf8);
  const std::string revision = revision_text_as_gb(revision_utf8);
  if (old.empty() || revision.empty()) return false;
  return wxghjhtmwj(revision, old, limit, open);
}

RevisionPath check_revision_path(const std::string& path) {
  // The length test must come first, as size() - 4 would wrap around for a shorter path. The
  // ending is compared exactly: ".txt" alone is usable, "a.TXT" is not.
  if (path.size() < 4) return RevisionPath::TooShort;
  return path.compare(path.size() - 4, 4, ".txt") == 0 ? RevisionPath::Usable : RevisionPath::NotTxt;
}

namespace {

// Both pages go back to idle when their comparison ends or was stopped.
TaskResult idle_again() {
  TaskResult result;
  result.state_after = 0;
  result.control_after = 0;
  return result;
}

CompareLimit task_limit(TaskContext& context) {
  // The context is held by reference, so the limit must not outlive the task's call.
  return CompareLimit([&context] { return context.stop_requested(); });
}

// The page's opener, noting whether the page was opened.
PageOpener noting(bool& opened) {
  // Being non-empty, this opener takes precedence in wxghjhtmwj, so it repeats the choice between
  // the set opener and the desktop's. The flag is held by reference and must outlive the call.
  return [&opened](std::string_view path) {
    const int shown = page_opener() ? page_opener()(path) : open_local_page(path);
    opened = shown != 0;
    return shown;
  };
}

// Back to idle; a page that was written but could not be opened is named in
// the page's message, so the user can open it.
TaskResult written(bool page_written, bool opened) {
  TaskResult result = idle_again();
  // A stopped comparison also leaves `opened` false, but wrote no page, so it reports no failure.
  if (page_written && !opened) result.failure = revision_page_not_opened();
  return result;
}

}  // namespace

std::string revision_page_not_opened() { return kPageNotOpened + data_path(kRevisionPage); }

TaskResult revision_files_task(const TaskParams& params, TaskContext& context) {
  if (check_revision_path(params.path) != RevisionPath::Usable ||
      check_revision_path(params.second_path) != RevisionPath::Usable)
    return idle_again();
  const std::string old = read_revision_file(params.path);
  const std::string revision = read_revision_file(params.second_path);
  CompareLimit limit = task_limit(context);
  bool opened = false;
  // The revision comes first here, though the old text's path is the first parameter; swapping
  // them would show insertions as deletions.
  const bool page_written = wxghjhtmwj(revision, old, limit, noting(opened));
  return written(page_written, opened);
}

TaskResult revision_texts_task(const TaskParams& params, TaskContext& context) {
  CompareLimit limit = task_limit(context);
  bool opened = false;
  // Here the old text comes first, the reverse of wxghjhtmwj.
  const bool page_written = compare_text_fields(params.text, params.second_text, limit, noting(opened));
  return written(page_written, opened);
}

void register_revision_tasks() {
  set_page_task(PageId::RevisionFiles, false, revision_files_task);
  set_page_task(PageId::RevisionTexts, false, revision_texts_task);
}

void clicked51() {
  if (runzt == 1) {
    stop_page_task();
    return;
  }
  bool usable = true;
  // Both slots are checked before deciding, so one click marks both bad paths. The message put
  // into a slot does not end in ".txt" itself, so a second click without a new choice is refused
  // again.
  const auto check = [&usable](const std::string& path, void (*set)(std::string_view)) {
    switch (check_revision_path(path)) {
      case RevisionPath::TooShort:
        set("");
        usable = false;
        break;
      case RevisionPath::NotTxt:
        set(kNeedTxt);
        usable = false;
        break;
      case RevisionPath::Usable:
        break;
    }
  };
  check(path_slot(), set_path_slot);
  check(second_path_slot(), set_second_path_slot);
  if (usable) start_page_task(false);
}

void clicked52(const std::string& old_utf8, const std::string& revision_utf8) {
  if (runzt == 1) {
    stop_page_task();
    return;
  }
  if (old_utf8.empty() || revision_utf8.empty()) return;
  start_page_task(false, old_utf8, revision_utf8);
}

}  // namespace datamgr

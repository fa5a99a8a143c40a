// The revision-mark pages: reading the two texts, writing "xghjym.htm" in
// the data dir and opening it in the browser.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "datamgr/revision/revision_compare.h"
#include "datamgr/task_worker.h"

namespace datamgr {

inline constexpr char kRevisionPage[] = "xghjym.htm";
inline constexpr char kRevisionHead[] = "xghjwjt.txt";
inline constexpr char kRevisionTail[] = "xghjwjw.txt";
inline constexpr std::size_t kRevisionTemplateMax = 4096;
// What a path slot shows for a file that is not a ".txt".
inline constexpr char kNeedTxt[] = "要求扩展名为txt的文件！";
// What the pages say when the page was written but could not be opened,
// followed by the page file's full path.
inline constexpr char kPageNotOpened[] = "浏览器未能打开修改痕迹页面：";
std::string revision_page_not_opened();

// Whether the text is well-formed UTF-8 (sequences of one to four bytes,
// no overlong forms, no surrogates).
bool well_formed_utf8(std::string_view text);
// A text as GB, cut to the comparison's limit on a character boundary:
// well-formed UTF-8 is converted, anything else is taken as GB already.
std::string revision_text_as_gb(std::string_view raw);
// The file's text as GB ("" when it cannot be read).
std::string read_revision_file(const std::string& path);

// Where the revision page is opened: the desktop's program for it
// (open_local_page) unless a test puts its own here; nullptr puts the
// desktop's back. An opener returns 0 when the page could not be opened.
using PageOpener = std::function<int(std::string_view path)>;
void set_revision_page_opener(PageOpener open);

// The whole page (head template, comparison table, tail template), in GB;
// none when the limit's stop was asked for.
std::optional<std::string> revision_page_html(std::string_view revision, std::string_view old, CompareLimit& limit);
std::string revision_page_html(std::string_view revision, std::string_view old);
// Writes the page into the data dir and opens it with `open` (the opener
// above when empty); false when it was stopped or could not be written.
bool wxghjhtmwj(std::string_view revision, std::string_view old, const PageOpener& open = {});
bool wxghjhtmwj(std::string_view revision, std::string_view old, CompareLimit& limit, const PageOpener& open = {});

// The text page's comparison: the left field holds the old text, the right
// one the revision (both UTF-8); compared only when both are non-empty.
// True when a page was written.
bool compare_text_fields(std::string_view old_utf8, std::string_view revision_utf8, CompareLimit& limit,
                         const PageOpener& open = {});

// How a chosen path of the file page stands: a ".txt" of 4 characters or
// more is usable, a shorter path is cleared, another ending is refused.
enum class RevisionPath { Usable, TooShort, NotTxt };
RevisionPath check_revision_path(const std::string& path);

// The tasks of the two pages, on the worker: the file page's with the old
// text's path in `path` and the revision's in `second_path`, the text
// page's with its two fields in `text` and `second_text`. Both honour a
// stop and leave the page idle again; a page that could not be opened is
// named in the result's failure (revision_page_not_opened).
TaskResult revision_files_task(const TaskParams& params, TaskContext& context);
TaskResult revision_texts_task(const TaskParams& params, TaskContext& context);
void register_revision_tasks();

// OK of the two pages ("查看痕迹", " 停  止 " while a comparison runs), on
// the GTK thread: the file page checks both paths first (a path too short
// is cleared, a path not ending in ".txt" is replaced by kNeedTxt in its
// slot), the text page needs both fields non-empty.
void clicked51();
void clicked52(const std::string& old_utf8, const std::string& revision_utf8);

}  // namespace datamgr

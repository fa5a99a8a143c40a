// The revision-mark pages: reading the two texts, writing "xghjym.htm" in
// the data dir and opening it in the browser.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "datamgr/task_worker.h"

namespace datamgr {

inline constexpr char kRevisionPage[] = "xghjym.htm";
inline constexpr char kRevisionHead[] = "xghjwjt.txt";
inline constexpr char kRevisionTail[] = "xghjwjw.txt";
inline constexpr std::size_t kRevisionTemplateMax = 4096;
// What a path slot shows for a file that is not a ".txt".
inline constexpr char kNeedTxt[] = "要求扩展名为txt的文件！";

// Whether the text is well-formed UTF-8 (sequences of one to four bytes,
// no overlong forms, no surrogates).
bool well_formed_utf8(std::string_view text);
// A text as GB, cut to the comparison's limit on a character boundary:
// well-formed UTF-8 is converted, anything else is taken as GB already.
std::string revision_text_as_gb(std::string_view raw);
// The file's text as GB ("" when it cannot be read).
std::string read_revision_file(const std::string& path);

// The whole page (head template, comparison table, tail template), in GB.
std::string revision_page_html(std::string_view revision, std::string_view old);
// Writes the page into the data dir and opens it with `open` (the browser
// by default); false when it could not be written.
using PageOpener = std::function<int(std::string_view path)>;
bool wxghjhtmwj(std::string_view revision, std::string_view old, const PageOpener& open = {});

// OK of the text page: the left field holds the old text, the right one the
// revision (both UTF-8); compared only when both are non-empty. True when
// a page was written.
bool clicked52(std::string_view old_utf8, std::string_view revision_utf8, const PageOpener& open = {});

// The file page's task: the old text's path in `path`, the revision's in
// `second_path`.
TaskResult revision_files_task(const TaskParams& params, TaskContext& context);
void register_revision_tasks();

}  // namespace datamgr

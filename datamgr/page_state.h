// What the main window's pages share: the current tab and page, the path
// slots (the chosen file or folder, or the last message, which the page
// shows), the check box's state for the task, and the counters of the last
// task. All of it lives on the GTK thread; the worker gets copies.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "datamgr/page_table.h"
#include "datamgr/task_worker.h"

namespace datamgr {

// The current tab and the current page of that tab.
extern int anl01;
extern int anl02;
// The check box "不增加五笔重码的词组" when a task starts (1 ticked).
extern int czcmbz;
// Which chooser button was used: 0 "选择文件", 1 the first version of a
// text, 2 its revised version.
extern int xghjwj;
// The counters of the last task that ended.
extern Counters page_counters;

// The path slot holds at most 199 bytes, the second one (the revised
// text's path) at most 99; longer texts are cut on a character boundary.
inline constexpr std::size_t kPathSlotSize = 200;
inline constexpr std::size_t kSecondPathSlotSize = 100;
const std::string& path_slot();
const std::string& second_path_slot();
void set_path_slot(std::string_view text);
void set_second_path_slot(std::string_view text);
// What the last task that ended could not do ("" when it worked); the
// finished view of a batch page shows it. Cleared when a task starts and on
// navigation.
const std::string& task_failure();
void set_task_failure(std::string_view text);

// Whether a chosen path fits its slot whole (a cut path would name another
// file or folder).
bool fits_path_slot(std::string_view path, bool second);

// The state part of the tab handler: no task shown, no stop request, the
// tab's first page, both slots empty; then the page's own task, when one
// runs or waits with its result, is shown again (resume_page_task). A tab
// outside the table changes nothing; false then.
bool select_tab(int tab);
// The state part of the page-button handler, on the current tab.
bool select_page(int page);
// The page (anl01, anl02) shows.
std::optional<PageId> current_page();

}  // namespace datamgr

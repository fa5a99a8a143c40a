// The pages' side of the worker: which task a page runs, starting and
// stopping it, and what its progress and its end do to the pages. Runs on
// the GTK thread; the window gives it two hooks (redraw the page, draw a
// progress label) so that it has no widgets of its own.
#pragma once

#include <functional>
#include <string>

#include "datamgr/page_table.h"
#include "datamgr/task_worker.h"

namespace datamgr {

// The progress bar: message label 5 holds its background, label 8 (at the
// same place) the blocks done, at most 25.
inline constexpr int kBarBackgroundLabel = 5;
inline constexpr int kBarLabel = 8;
inline constexpr int kBarBlocks = 25;

// What a page whose task this program does not have yet says.
inline constexpr char kNotAvailable[] = "本版本尚未提供此功能！";
// What a chooser that gave no usable path leaves in the slot.
inline constexpr char kChooseFile[] = "请选择文件！";

using RedrawHook = std::function<void()>;
using BarDrawer = std::function<void(int label, int blocks, const char* colour)>;
// The window's hooks; without them the pages are not redrawn.
void set_page_hooks(RedrawHook redraw, BarDrawer bar);
// Redraws the current page ("show00").
void show00();

// The task a page runs (the restore page has two: from a folder, and from
// the server). Tasks register here as they are built; a page without one
// says kNotAvailable.
void set_page_task(PageId page, bool server_mode, TaskFn task);
TaskFn page_task(PageId page, bool server_mode);

// Starts the current page's task with the path slot and czcmbz: the task
// state becomes 1. False when the page has no task (the slot then says
// so) or a task is still alive (nothing changes). The revision text page
// hands its two fields to the task as well.
bool start_page_task(bool server_mode, const std::string& form_text = {},
                     const std::string& form_second_text = {});
bool worker_alive();
// After the user opened a page: a task of this page that still runs shows
// its running view again, and one that ended while the user was elsewhere
// shows its result (with its " 保  存 "). Such a result stays with its page
// until the page's OK acts on it (finish_page_task) or the user, having
// seen it, opens another page. Nothing for other pages.
void resume_page_task();
// The page's OK took the shown result (saved it, or went back to idle).
void finish_page_task();
// The stop request of a page's OK: runzt0 := 1 and the task is asked to end.
void stop_page_task();
// Stops a running task and waits for it, and forgets the results that wait
// for their pages (the window is closing).
void stop_worker_and_wait();

// After a chooser put a path into the slot: on the backup and restore
// pages any path (a folder), elsewhere an existing file, starts the page's
// task with the check box's state; 1 when it started, 0 otherwise (with
// kChooseFile in the slot when the path was not usable).
int file_ok_sel(bool check_box);

// Runs the save of the last task that ended, when it has one; NotSaved when
// there was nothing to save.
SaveOutcome save_last_task();
// Whether the last task that ended was stopped.
bool last_task_stopped();

// Whether the window holds work the user has not seen through: a task that
// runs, or a result with something for " 保  存 " to write, shown or waiting
// for its page.
bool unfinished_work();

}  // namespace datamgr

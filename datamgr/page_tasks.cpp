#include "datamgr/page_tasks.h"

#include <map>
#include <optional>
#include <utility>

#include "datamgr/page_state.h"
#include "datamgr/state.h"
#include "datamgr/utilities.h"

namespace datamgr {

namespace {

RedrawHook redraw_hook;
BarDrawer bar_drawer;

std::map<std::pair<PageId, bool>, TaskFn>& task_table() {
  static std::map<std::pair<PageId, bool>, TaskFn> table;
  return table;
}

// What the last task left for the page's " 保  存 ".
TaskResult last_result;

using PageKey = std::pair<int, int>;  // tab, page
PageKey key_of(const TaskParams& params) { return {params.tab, params.page_index}; }
PageKey current_key() { return {anl01, anl02}; }

// The page of the task that runs, and the control it started with.
std::optional<PageKey> running_page;
int running_control = 0;
// The results of tasks that ended while the user was on another page: each
// waits for its page, which shows it when the user comes back, until the
// user acts on it there or, having seen it, goes to another page.
std::map<PageKey, TaskResult> waiting;
// The page that shows a waiting result now.
std::optional<PageKey> showing_waiting;

// The task's page is the one shown and shows it running.
bool shows_run_of(const TaskParams& params) { return current_key() == key_of(params) && runzt == 1; }

// The page shows the task's result: its state, message and counters, and
// the save that its " 保  存 " runs.
void show_result(TaskResult result) {
  runzt = result.state_after;
  if (result.control_after) runzt0 = *result.control_after;
  if (result.message) set_path_slot(*result.message);
  set_task_failure(result.failure);
  page_counters = result.counters;
  last_result = std::move(result);
}

void on_task_end(const TaskParams& params, TaskResult& result) {
  running_page.reset();
  if (current_key() == key_of(params)) {
    show_result(std::move(result));
    show00();
    return;
  }
  // The user went elsewhere: the result waits for its page. A task that
  // was stopped before the user left shows its stopped view there.
  if (!result.control_after && result.stopped) result.control_after = 1;
  waiting[key_of(params)] = std::move(result);
}

void on_task_bar(const TaskParams& params, const BarUpdate& update) {
  // Label 5 carries text on other pages: draw only on the page that shows
  // this task running.
  if (!bar_drawer || !shows_run_of(params)) return;
  if (update.background) bar_drawer(kBarBackgroundLabel, kBarBlocks, "white");
  if (update.blocks >= 0) bar_drawer(kBarLabel, update.blocks, "red");
}

Worker& worker() {
  static Worker instance(on_task_end, on_task_bar);
  return instance;
}

bool backup_or_restore_page() { return anl01 == 2 && (anl02 == 0 || anl02 == 1); }

}  // namespace

void set_page_hooks(RedrawHook redraw, BarDrawer bar) {
  redraw_hook = std::move(redraw);
  bar_drawer = std::move(bar);
}

void show00() {
  if (redraw_hook) redraw_hook();
}

void set_page_task(PageId page, bool server_mode, TaskFn task) {
  if (task) {
    task_table()[{page, server_mode}] = std::move(task);
  } else {
    task_table().erase({page, server_mode});
  }
}

TaskFn page_task(PageId page, bool server_mode) {
  const auto found = task_table().find({page, server_mode});
  return found == task_table().end() ? TaskFn() : found->second;
}

bool start_page_task(bool server_mode, const std::string& form_text, const std::string& form_second_text) {
  const std::optional<PageId> page = current_page();
  if (!page) return false;
  TaskFn task = page_task(*page, server_mode);
  if (!task) {
    set_path_slot(kNotAvailable);
    return false;
  }
  if (worker().alive()) return false;
  TaskParams params;
  params.page = *page;
  params.tab = anl01;
  params.page_index = anl02;
  params.path = path_slot();
  params.second_path = second_path_slot();
  params.text = form_text;
  params.second_text = form_second_text;
  params.skip_duplicate_codes = czcmbz == 1;
  params.server_mode = server_mode;
  params.control = runzt0;
  const int before = runzt;
  set_task_failure("");
  runzt = 1;
  const PageKey key = key_of(params);
  const int control = params.control;
  if (worker().start(std::move(params), std::move(task))) {
    running_page = key;
    running_control = control;
    // A result of this page that still waited is replaced by the new run.
    waiting.erase(key);
    if (showing_waiting == key) showing_waiting.reset();
    return true;
  }
  runzt = before;
  return false;
}

bool worker_alive() { return worker().alive(); }

void resume_page_task() {
  const PageKey now = current_key();
  if (showing_waiting && *showing_waiting != now) {
    waiting.erase(*showing_waiting);
    showing_waiting.reset();
  }
  if (running_page && *running_page == now) {
    runzt = 1;
    runzt0 = worker().stop_requested() ? 1 : running_control;
    return;
  }
  const auto found = waiting.find(now);
  if (found == waiting.end()) return;
  show_result(found->second);
  showing_waiting = now;
}

void finish_page_task() {
  waiting.erase(current_key());
  showing_waiting.reset();
}

void stop_page_task() {
  runzt0 = 1;
  worker().request_stop();
}

void stop_worker_and_wait() {
  worker().stop_and_wait();
  // The window is going away, and with it what its pages had to show.
  running_page.reset();
  waiting.clear();
  showing_waiting.reset();
  last_result = TaskResult{};
}

int file_ok_sel(bool check_box) {
  const std::string& path = path_slot();
  const bool usable = backup_or_restore_page() ? !path.empty() : names_file(path);
  if (!usable) {
    set_path_slot(kChooseFile);
    return 0;
  }
  czcmbz = check_box ? 1 : 0;
  return start_page_task(false) ? 1 : 0;
}

SaveOutcome save_last_task() { return last_result.save ? last_result.save() : SaveOutcome::NotSaved; }

bool last_task_stopped() { return last_result.stopped; }

bool unfinished_work() {
  if (worker().alive()) return true;
  // As the page's " 保  存 " decides whether it writes.
  const auto unsaved = [](const TaskResult& result, bool stopped) {
    return result.save && !stopped && result.counters.addczs > 0;
  };
  for (const auto& [page, result] : waiting)
    if (unsaved(result, result.stopped || result.control_after == 1)) return true;
  return runzt == 2 && unsaved(last_result, runzt0 == 1 || last_result.stopped);
}

}  // namespace datamgr

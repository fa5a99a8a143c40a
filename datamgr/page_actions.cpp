/*
 * Turns a press of OK into the action of the page that anl01 and anl02 select. The worker pages
 * start, stop or end a task, and runzt (0 idle, 1 running, 2 finished) decides which of these the
 * same button means. The other pages make their edit at once and put the returned message in the
 * path slot. The slot is therefore both the input of a task and the place for answers, and it has
 * to be written before show00() redraws the page.
 */
#include "datamgr/layout_editor/layout_page.h"
#include "datamgr/page_actions.h"

#include "common/fileio.h"
#include "datamgr/default_data.h"
#include "datamgr/hard_to_code.h"
#include "datamgr/page_state.h"
#include "datamgr/page_tasks.h"
#include "datamgr/revision/revision_page.h"
#include "datamgr/short_text_table.h"
#include "datamgr/state.h"
#include "datamgr/tasks/wubi_batch.h"
#include "datamgr/utilities.h"
#include "datamgr/user_codes.h"
#include "datamgr/user_file.h"

namespace datamgr {

namespace {

constexpr char kFileTooLarge[] = "词组文件太大，请分割词组文件后操作！";
constexpr char kPrivacy[] = "为了保护隐私，个人数据请保存到U盘！";

// One row for each batch page; batch_ok() reads the differences between the pages from here
// instead of testing the page id.
struct BatchOk {
  const char* missing_file;  // the slot names no file
  bool size_limit;           // refuses files above kMaxBatchFile
  bool uses_check_box;
  bool saves;                // " 保  存 " writes what the task left
};

constexpr BatchOk kWubiAddOk = {kChooseWubiAddFile, true, true, true};
constexpr BatchOk kArticleOk = {"请选择要增加的文稿文件！", true, true, false};
constexpr BatchOk kWubiDeleteOk = {kChooseWubiDeleteFile, true, false, true};
constexpr BatchOk kProfessionalOk = {"请选择要导入的专业词句文件！", false, false, false};

// The finished action of the task pages: back to idle.
void back_to_idle() {
  finish_page_task();
  runzt = 0;
  runzt0 = 0;
  set_path_slot("");
}

// In state 1 a press only asks for the stop: runzt stays 1 until the worker's end brings the
// result. A refused path is overwritten by the message, so the user has to choose the file again.
// The size test lets exactly 65520 bytes pass and refuses 65521.
void batch_ok(const BatchOk& page, const PageForm& form) {
  if (runzt == 0) {
    const std::string path = path_slot();
    if (!names_file(path)) {
      set_path_slot(page.missing_file);
    } else if (page.size_limit && get_file_size(path) > kMaxBatchFile) {
      set_path_slot(kFileTooLarge);
    } else {
      // Set before the start, because start_page_task() copies czcmbz into the task's parameters.
      if (page.uses_check_box) czcmbz = form.check_box ? 1 : 0;
      start_page_task(false);
    }
  } else if (runzt == 1) {
    stop_page_task();
  } else {
    // Has to be read before back_to_idle() sets runzt0 to 0. A stopped run, or one with addczs at
    // 0, skips the save and keeps the outcome Saved.
    const bool stopped = runzt0 == 1 || last_task_stopped();
    const bool save = page.saves && !stopped && page_counters.addczs > 0;
    const SaveOutcome outcome = save ? save_last_task() : SaveOutcome::Saved;
    back_to_idle();
    // Comes after back_to_idle(), which empties the slot and would wipe the message.
    set_path_slot(save_outcome_message(outcome));
  }
}

// Pages whose OK starts a task again while the last one left the page
// running without a live worker (the hot-word download, the server restore).
void start_or_finish(bool server_mode) {
  // With runzt at 1 and a live worker neither branch applies, so a press during a run does
  // nothing.
  if (runzt == 2) {
    back_to_idle();
  } else if (runzt == 0 || !worker_alive()) {
    // Emptied first because start_page_task() passes the slot on as the task's path; an old
    // message would otherwise go along as one.
    set_path_slot("");
    start_page_task(server_mode);
  }
}

void clicked_backup() {
  if (runzt == 0) {
    set_path_slot(kPrivacy);  // no backup to the server
  } else if (runzt == 2) {
    back_to_idle();
  }
}

}  // namespace

void run_page_ok(const PageForm& form) {
  const std::optional<PageId> page = current_page();
  if (!page) return;
  switch (*page) {
    case PageId::WubiBatchAdd:
      batch_ok(kWubiAddOk, form);
      break;
    case PageId::ArticleLibrary:
      batch_ok(kArticleOk, form);
      break;
    case PageId::WubiBatchDelete:
      batch_ok(kWubiDeleteOk, form);
      break;
    case PageId::ProfessionalPhrases:
      batch_ok(kProfessionalOk, form);
      break;
    case PageId::NonStandardPhrases:
      set_path_slot(add_user_code(anl01, form.phrase, form.code));
      break;
    case PageId::ShortTexts:
      runzt0 = 1;  // keeps the text in the view when the page is redrawn
      set_path_slot(add_short_text(form.text, form.code));
      break;
    case PageId::HardToCode:
      set_path_slot(save_hard_to_code(form.text));
      break;
    case PageId::HotWords:
      start_or_finish(false);
      break;
    case PageId::Backup:
      clicked_backup();
      break;
    case PageId::Restore:
      start_or_finish(true);
      break;
    case PageId::RestoreDefaults:
      set_path_slot(restore_defaults());
      break;
    case PageId::DoublePinyinLayout:
      clicked41(layout_page(), form.key_finals);
      break;
    case PageId::RevisionFiles:
      clicked51();
      break;
    case PageId::RevisionTexts:
      clicked52(form.text, form.second_text);
      break;
  }
  show00();
}

void clicked_empty_library() {
  set_path_slot(empty_professional_library());
  // Batch pages show the slot in their idle view, so the message needs state 0 to be seen.
  runzt = 0;
  show00();
}

}  // namespace datamgr

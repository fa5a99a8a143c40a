/*
 * Builds a fresh PageView for a page from a snapshot of the task state, slots and counters.
 * current_inputs() takes the snapshot, page_view() picks the builder, and the batch pages share
 * one builder that switches on task_view(). What a builder does not set keeps its default, so an
 * unset line has no text and an unset ok_label leaves the button's label alone. The hard-to-code
 * and layout pages also read data of their own modules at each draw.
 */
#include "datamgr/page_views.h"

#include <cstdio>
#include <functional>

#include "datamgr/hard_to_code.h"
#include "datamgr/layout_editor/layout_page.h"
#include "datamgr/page_state.h"
#include "datamgr/page_tasks.h"
#include "datamgr/state.h"

namespace datamgr {

namespace {

constexpr char kRunningBlank[] = "　　　　　　";  // full-width blanks before a running line

// The result is cut at 255 bytes without regard to characters, so a pattern and its numbers must
// stay below that. A pattern with a single %d ignores b.
std::string format(const char* pattern, int a, int b = 0) {
  char text[256];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// ---- The batch pages -----------------------------------------------------------

struct BatchPage {
  const char* title;
  const char* line1;
  const char* line2;  // null: none
  bool check_box;
  const char* running;
  const char* stopping;
  const char* stopped;
  std::function<void(PageView&, const Counters&)> finished;
  const char* idle_prompt;
  bool empty_library;
};

const char kSaveAdded[] = "请点击“保存”按钮，保存本次所增加的词组。";

// The four page tables are const and not constexpr because std::function is built at run time.
// Static initialisers in other source files must not rely on them.
const BatchPage kWubiBatchAdd = {
    "批量增加五笔词组",
    "本功能可将你现有的词库批量增加到智能霁峰系统的五笔词库中。",
    "请选择：　　      不增加五笔重码的词组。",
    true,
    "正在增加词组，请等待……",
    "正在停止增加操作，请等待……",
    "已经处理完毕！",
    [](PageView& v, const Counters& c) {
      // addcz0 counts the phrases handled and addczs those added: with 12 and 9 the line reports
      // 12 handled and 9 added. The next two lines split the added ones by length.
      v.lines[3] = format("已经处理完毕！本次共处理词组%d个,共增加词组%d个。", c.addcz0, c.addczs);
      v.lines[4] = format("其中：二字词组%d个,三字词组%d个，", c.addcz2, c.addcz3);
      v.lines[5] = format("四字词组%d个,四字以上词组%d个。", c.addcz4, c.addcz5);
      v.lines[6] = kSaveAdded;
    },
    "确定要批量增加的词库文件:",
    false,
};

const BatchPage kWubiBatchDelete = {
    "批量删除五笔词组",
    "　　本功能可将你的删除词库中的词组批量从智能霁峰系统的",
    "五笔词库中删除。",
    false,
    "正在删除词组，请等待……",
    "正在停止删除操作，请等待……",
    "已经处理完毕！",
    [](PageView& v, const Counters& c) {
      // Here addczs counts deletions. The same counter tells batch_ok() whether there is something
      // to save, so a delete task has to fill it too.
      v.lines[4] = format("已经处理完毕！本次共删除词组%d个。", c.addczs);
      v.lines[6] = "请点击“保存”按钮，保存本次所删除的词组。";
    },
    "确定要批量删除的词库文件:",
    false,
};

const BatchPage kArticleLibrary = {
    "增加文章库",
    "本功能可将你现有的文稿批量增加到智能霁峰系统的文章库中。",
    nullptr,
    false,
    "正在增加文章，请等待……",
    "正在停止增加操作，请等待……",
    "已经处理完毕！",
    [](PageView& v, const Counters& c) {
      v.lines[3] = format("已经处理完毕！本次共处理文稿%d个,共增加文章库%d个。", c.addcz0, c.addczs);
    },
    "确定要批量增加的文稿文件:",
    false,
};

const BatchPage kProfessionalPhrases = {
    "批量导入拼音词组",
    "本功能可将你现有的或网络下载的词组库导入到系统拼音词库中。",
    nullptr,
    false,
    "正在导入拼音词组，请等待……",
    "正在停止导入操作，请等待……",
    "已经导入完毕！",
    [](PageView& v, const Counters& c) {
      v.lines[3] = format("已经处理完毕！本次共处理词句%d个,共导入词句%d个。", c.addcz0, c.addczs);
      v.lines[6] = "请点击“保存”按钮，保存本次所导入的词组。";
    },
    "确定要导入的词句文件:",
    true,
};

// Sets what all five views share, then lets the task state choose the rest. The file chooser and
// the button that empties the library belong to the idle view, so neither is offered while a task
// runs or a result is shown.
PageView batch_view(const BatchPage& page, const PageInputs& in) {
  PageView v;
  v.title = page.title;
  v.lines[1] = page.line1;
  if (page.line2) v.lines[2] = page.line2;
  v.check_box = page.check_box;
  switch (task_view(in.runzt, in.runzt0)) {
    case TaskView::Running:
      v.lines[4] = std::string(kRunningBlank) + page.running;
      v.ok_label = kOkStop;
      v.reset_progress = true;
      break;
    case TaskView::Stopping:
      // No label is set here, so OK keeps the one it had. Another press only repeats the stop
      // request.
      v.lines[4] = std::string(kRunningBlank) + page.stopping;
      break;
    case TaskView::Stopped:
      v.lines[4] = page.stopped;
      v.ok_label = kOkSave;
      break;
    case TaskView::Finished:
      page.finished(v, in.counters);
      // A run that could not work says why, in place of the save prompt
      // (there is nothing to save).
      if (!in.failure.empty()) v.lines[6] = in.failure;
      v.ok_label = kOkSave;
      break;
    case TaskView::Idle:
      v.lines[4] = page.idle_prompt;
      // Holds the chosen path or the message that replaced it, such as a refusal or the outcome of
      // a save.
      v.lines[5] = in.slot;
      v.choose_file = true;
      v.empty_library = page.empty_library;
      v.ok_label = kOkStart;
      break;
  }
  return v;
}

// ---- The pages that edit a file directly ----------------------------------------

constexpr char kOkAdd[] = "确定增加";

PageView non_standard_view(const PageInputs& in) {
  PageView v;
  v.title = "增加非标准词组";
  v.lines[0] = "　　本功能可增加非标准词组和特殊汉字或符号。";
  v.lines[1] = "非标准词组是指含有非汉字符号的词组，如下面所示例的词组：";
  v.lines[2] = "“Linux系统”，“电话：13912345678”，“风云2号”，“祝：好！”。";
  v.lines[4] = "请输入非标准词组：";
  v.lines[5] = "请输入编码：　　　　　　　　编码为二至四个小写字母。";
  // The answer of add_user_code(), which run_page_ok() puts in the slot before it redraws.
  v.lines[6] = in.slot;
  v.phrase_entry = true;
  v.code_entry = true;
  v.ok_label = kOkAdd;
  return v;
}

PageView short_texts_view(const PageInputs& in) {
  PageView v;
  // The text stays after an OK (which sets the control to 1) and goes when
  // the user navigates.
  v.clear_text_view = in.runzt0 == 0;
  v.title = "增加常用短文";
  v.lines[0] = "　　本功能可增加常用短文。请输入常用短文：";
  v.lines[5] = "请输入编码：　　　　　　　　编码为2-4位小写字母和数字。";
  v.lines[6] = in.slot;
  v.text_view = TextViewSize{480, 110};
  v.code_entry = true;
  v.ok_label = kOkAdd;
  return v;
}

PageView hard_to_code_view(const PageInputs& in) {
  PageView v;
  // Fetched again at each draw, so a redraw replaces whatever the user typed and did not save.
  v.text_view_text = hard_to_code_text();
  v.title = "五笔难编码汉字定义";
  v.lines[0] = "　　本功能可定义五笔难编码汉字。";
  v.lines[2] = "在上面的五笔难编码汉字编辑区可进行如下的操作：";
  v.lines[3] = "（1）删除表中你已经记住编码的汉字；";
  v.lines[4] = "（2）增加你记不住编码的汉字；";
  v.lines[5] = "输出操作：连续按四个“Z”键";
  v.lines[6] = in.slot;
  v.text_view = TextViewSize{480, 30};
  v.ok_label = "确定保存";
  return v;
}

PageView restore_defaults_view(const PageInputs& in) {
  PageView v;
  v.title = "恢复默认数据";
  v.lines[0] = "　　本功能可将输入法的词组等数据恢复到安装时到默认状态。";
  v.lines[1] = "注意：";
  v.lines[2] = "本操作将删除你的所有词组数据，请谨慎操作！！！";
  v.lines[3] = "一般只能在词组数据损坏后，通过本操作来修复输入法。";
  v.lines[5] = "如果你确定操作，请点击下面的按钮开始恢复。";
  v.lines[6] = in.slot;
  v.ok_label = "确定恢复";
  return v;
}

// ---- Downloads, backup and restore ----------------------------------------------

PageView hot_words_view(const PageInputs& in) {
  PageView v;
  v.title = "网络热词下载";
  v.lines[2] = "　　本功能可将服务器上的流行词库下载到你的机器上。";
  if (in.runzt == 1) {
    v.lines[4] = std::string(kRunningBlank) + "正在下载数据，请等待……";
    // Unlike the batch pages, a redraw during the run keeps the blocks already drawn unless runzt0
    // is 1.
    v.reset_progress = in.runzt0 == 1;
  } else {
    if (in.runzt != 2) v.lines[4] = "请点击下面的按钮开始下载。";
    // Also beside a download's result: when it says that no server is
    // set, the button it names is at hand.
    v.server_settings = true;
  }
  v.lines[6] = in.slot;
  // A label of its own, not the one of the page drawn before.
  v.ok_label = kOkStart;
  return v;
}

constexpr char kOkBegin[] = "开始";

// OK gets a label in the idle state only and keeps it through the run and the result.
// clicked_backup() ignores a press while runzt is 1.
PageView backup_view(const PageInputs& in) {
  PageView v;
  v.title = "数据文件备份";
  v.lines[0] = "　　本功能可将词库、语句库等数据文件备份到U盘上。";
  v.lines[1] = "如果你的词库数据很重要，最好将数据备份到U盘上。";
  v.lines[2] = "注意：此操作将覆盖U盘上原有的备份文件!";
  if (in.runzt == 1) {
    v.lines[4] = std::string(kRunningBlank) + "正在备份数据，请等待……";
    v.reset_progress = true;
  } else if (in.runzt == 2) {
    // Navigation empties the slot, so a result without a message that is shown on return gets this
    // standard line.
    v.lines[6] = in.slot.empty() ? std::string("已经备份完毕！") : in.slot;
  } else {
    v.lines[4] = "U盘备份请确定数据备份文件夹:";
    v.choose_file = true;
    v.lines[8] = "服务器备份请点击下面的按钮开始备份。";
    v.ok_label = kOkBegin;
    v.lines[6] = in.slot;
  }
  return v;
}

PageView restore_view(const PageInputs& in) {
  PageView v;
  v.title = "数据文件恢复";
  v.lines[0] = "　　本功能可将保存在服务器上的数据文件恢复到本机器。";
  v.lines[1] = "如果你有以前备份到U盘的数据文件，";
  v.lines[2] = "你可将U盘上的数据文件恢复到你的机器中。";
  if (in.runzt == 1) {
    v.lines[4] = std::string(kRunningBlank) + "正在恢复数据，请等待……";
    // As on the hot-word page, the bars go back to 0 during a run only when runzt0 is 1.
    v.reset_progress = in.runzt0 == 1;
    v.lines[6] = in.slot;
  } else if (in.runzt == 2) {
    v.lines[6] = in.slot + " （重启才能生效！）";
  } else {
    v.lines[4] = "U盘恢复请确定U盘文件夹:";
    v.choose_file = true;
    v.lines[8] = "服务器恢复请点击下面的按钮开始恢复。";
    v.server_settings = true;
    v.ok_label = kOkBegin;
    v.lines[6] = in.slot;
  }
  return v;
}

// ---- The revision-mark pages ----------------------------------------------------

constexpr char kRevisionTitle[] = "电子文稿修改痕迹查看";
constexpr char kOkCompare[] = "查看痕迹";
// A chosen path, shown right of its chooser button.
constexpr char kChosenPath[] = "　﹎﹎﹎﹎﹎﹎　　";

PageView revision_files_view(const PageInputs& in) {
  PageView v;
  v.title = kRevisionTitle;
  v.lines[0] = "　　本功能通过对原稿与修改稿的比对，可立即将修改稿的修改痕";
  v.lines[1] = "迹以纸质文稿修改形式呈现给你，使你一目了然。";
  v.lines[3] = kChosenPath + in.slot;
  v.lines[5] = kChosenPath + in.second_slot;
  v.line_indent[3] = kRevisionPathIndent;
  v.line_indent[5] = kRevisionPathIndent;
  v.revision_choosers = true;
  // States 0 and 2 share the other branch: after a comparison has ended, the paths stay in view
  // and OK offers the next one.
  if (in.runzt == 1) {
    v.lines[7] = std::string(kRunningBlank) + "正在比对文稿，请等待……";
    v.ok_label = kOkStop;
  } else {
    // A page that could not be opened is named below the chosen paths.
    if (!in.failure.empty()) v.lines[6] = in.failure;
    v.ok_label = kOkCompare;
  }
  return v;
}

PageView revision_texts_view(const PageInputs& in) {
  PageView v;
  v.title = kRevisionTitle;
  // The two fields fill the page below the caption: a page that could not
  // be opened is named in the caption's place until the next comparison.
  v.lines[0] = in.failure.empty() || in.runzt == 1 ? std::string("　　　　原稿　　　　　　　　　　　　　修改稿")
                                                   : in.failure;
  v.text_view = TextViewSize{240, 190};
  v.second_text_view = true;
  // The label follows runzt alone, so it still reads as stop after a stop was requested and until
  // the task ends.
  v.ok_label = in.runzt == 1 ? kOkStop : kOkCompare;
  return v;
}

// The double-Pinyin layout page draws from its own state.
PageView layout_view() {
  // Takes no PageInputs: the task state and the slots have no effect on this page.
  const LayoutPage& page = layout_page();
  PageView v;
  v.title = kLayoutTitle;
  // The array index is not checked, so kLayoutMessageLine has to stay below kMessageLines.
  v.lines[kLayoutMessageLine] = layout_page_line(page);
  v.layout_keys = true;
  // In any other state layout_entry stays empty and the view carries no finals entry.
  if (page.state == LayoutPage::Editing) v.layout_entry = page.entry;
  v.ok_label = kLayoutOk;
  return v;
}

}  // namespace

// The parameters hide the shared variables of the same names, so the result depends on the
// arguments alone. (1, 0) gives Running, (1, 1) Stopping, (2, 1) Stopped and (2, 0) Finished.
// Outside states 1 and 2 runzt0 is ignored, which matters because the short-text page sets it to 1
// while idle.
TaskView task_view(int runzt, int runzt0) {
  if (runzt == 1) return runzt0 == 1 ? TaskView::Stopping : TaskView::Running;
  if (runzt == 2) return runzt0 == 1 ? TaskView::Stopped : TaskView::Finished;
  return TaskView::Idle;
}

PageView page_view(PageId page, const PageInputs& in) {
  switch (page) {
    case PageId::WubiBatchAdd:
      return batch_view(kWubiBatchAdd, in);
    case PageId::WubiBatchDelete:
      return batch_view(kWubiBatchDelete, in);
    case PageId::ArticleLibrary:
      return batch_view(kArticleLibrary, in);
    case PageId::ProfessionalPhrases:
      return batch_view(kProfessionalPhrases, in);
    case PageId::NonStandardPhrases:
      return non_standard_view(in);
    case PageId::ShortTexts:
      return short_texts_view(in);
    case PageId::HardToCode:
      return hard_to_code_view(in);
    case PageId::HotWords:
      return hot_words_view(in);
    case PageId::Backup:
      return backup_view(in);
    case PageId::Restore:
      return restore_view(in);
    case PageId::RestoreDefaults:
      return restore_defaults_view(in);
    case PageId::DoublePinyinLayout:
      return layout_view();
    case PageId::RevisionFiles:
      return revision_files_view(in);
    case PageId::RevisionTexts:
      return revision_texts_view(in);
  }
  // Reached when no case matches, so a PageId added without a case here is drawn as an empty page.
  return PageView{};
}

// Copies everything by value, so a later change to the slots or counters does not alter a snapshot
// already taken. The counters keep the last task's numbers after a return to idle, and of the
// views here just the finished one reads them.
PageInputs current_inputs() {
  PageInputs in;
  in.runzt = runzt;
  in.runzt0 = runzt0;
  in.slot = path_slot();
  in.second_slot = second_path_slot();
  in.counters = page_counters;
  in.failure = task_failure();
  return in;
}

}  // namespace datamgr

// What each page of the main window shows: its title, the texts of its
// message lines, the widgets it uses and the label of OK, worked out from
// the task state, the path slot and the counters when the page is drawn.
// The window applies a view to its widgets; nothing here touches GTK.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "datamgr/page_table.h"
#include "datamgr/task_worker.h"

namespace datamgr {

// Message lines 0 to 8 (line 8 lies on line 5).
inline constexpr int kMessageLines = 9;
// The revision file page's chooser buttons lie over the left end of the
// lines that show the chosen paths: those lines start right of them.
inline constexpr int kRevisionPathIndent = 140;

struct TextViewSize {
  int width = 0;
  int height = 0;
};

struct PageView {
  std::string title;
  std::array<std::optional<std::string>, kMessageLines> lines;
  std::optional<std::string> ok_label;  // none: OK keeps its label
  bool check_box = false;               // "不增加五笔重码的词组"
  bool choose_file = false;             // "选择文件"
  bool revision_choosers = false;       // "请选择原稿文件" and "请选择修改稿文件"
  bool server_settings = false;         // "服务器设置"
  bool empty_library = false;           // "清空专业词句库"
  bool phrase_entry = false;
  bool code_entry = false;
  std::optional<TextViewSize> text_view;      // shown at this size
  bool clear_text_view = false;               // emptied first
  std::optional<std::string> text_view_text;  // replaces its text
  bool second_text_view = false;              // the right field, 240 x 190
  bool reset_progress = false;                // both bars back to 0 blocks
  // Pixels a line starts right of its usual place (where a button of the
  // page lies over its left end); 0 for most.
  std::array<int, kMessageLines> line_indent{};
  bool layout_keys = false;                   // the 27 double-Pinyin key buttons
  std::optional<std::string> layout_entry;    // the key's finals entry, with its text
};

// What a page's view depends on.
struct PageInputs {
  int runzt = 0;   // task state: 0 idle, 1 running, 2 finished
  int runzt0 = 0;  // task control: 1 stop requested (or a pending restore)
  std::string slot;
  std::string second_slot;  // the revised text's path
  Counters counters;
  std::string failure;  // what the last task could not do ("" none)
};

// The five views of a task page.
enum class TaskView { Idle, Running, Stopping, Stopped, Finished };
TaskView task_view(int runzt, int runzt0);

// The OK labels of the task pages.
inline constexpr char kOkStart[] = " 开  始 ";
inline constexpr char kOkStop[] = " 停  止 ";
inline constexpr char kOkSave[] = " 保  存 ";

PageView page_view(PageId page, const PageInputs& inputs);

// The inputs from the pages' shared state.
PageInputs current_inputs();

}  // namespace datamgr

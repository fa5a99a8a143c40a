// The double-Pinyin layout page's own state: idle, editing one key, or
// saved and awaiting the check. Runs on the GTK thread; the window turns
// the texts here into its key buttons and message line.
#pragma once

#include <string>
#include <string_view>

namespace datamgr {

inline constexpr char kLayoutTitle[] = "双拼键盘设置";
inline constexpr char kLayoutOk[] = "确定修改";
inline constexpr char kLayoutIdle[] = "请点击要修改韵母的按键";
inline constexpr char kLayoutSaved[] = "已经修改，选择双拼键盘4使用！";
// The message line below the keys.
inline constexpr int kLayoutMessageLine = 6;

struct LayoutPage {
  enum State { Idle = 0, Editing = 1, Saved = 2 };
  int state = Idle;
  char key = 0;         // the key being edited
  std::string layout;   // as loaded, at most kLayoutMaxBytes
  std::string entry;    // what the entry field shows
  std::string message;  // the check's message in state Saved, a refusal in Editing
};

// The page's state in the main window.
LayoutPage& layout_page();

// Entering the page: the layout loaded again, idle.
void enter_layout_page(LayoutPage& page);
// A key button: edit that key; the entry shows its first two finals (and
// keeps its text when the key carries none).
void callbackkey(LayoutPage& page, char key);
// OK with the entry's text: saves the key in Editing (unless a final would
// then sit on two keys: nothing is written and the key stays in editing with
// the refusal), checks in Saved.
void clicked41(LayoutPage& page, std::string_view entry_text);

// The page's message line.
std::string layout_page_line(const LayoutPage& page);
// The label of key button `index` (0 .. 26), shown in blue at size 8.
std::string setkeyym(const LayoutPage& page, int index);
inline constexpr char kKeyLabelMarkup[] = "<span foreground='#0000ff'>%s</span>";

}  // namespace datamgr

// What OK does on each page of the main window, and the button that empties
// the professional phrase library. Each action ends by redrawing the page.
#pragma once

#include <string>

namespace datamgr {

// What the page's widgets hold when OK is pressed (UTF-8).
struct PageForm {
  std::string phrase;  // entry0
  std::string code;    // entry1
  std::string text;    // the text view
  bool check_box = false;
  std::string key_finals;  // entry2, the double-Pinyin key's finals
  std::string second_text;  // the right text view (the revised text)
};

// A batch file larger than this is refused by OK (a file picked with the
// chooser starts its task without this test).
inline constexpr long kMaxBatchFile = 65520;

// The OK of the current page (anl01, anl02); a pair not in the table does
// nothing.
void run_page_ok(const PageForm& form);

// "清空专业词句库".
void clicked_empty_library();

}  // namespace datamgr

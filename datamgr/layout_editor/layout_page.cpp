#include "datamgr/layout_editor/layout_page.h"

#include <cctype>
#include <cstdio>

#include "common/debuglog.h"
#include "datamgr/layout_editor/layout_text.h"

namespace datamgr {

namespace {

void debug_line(const char* format, int value) {
  char line[64];
  std::snprintf(line, sizeof line, format, value);
  wlmdbg(line);
}

}  // namespace

LayoutPage& layout_page() {
  static LayoutPage page;
  return page;
}

void enter_layout_page(LayoutPage& page) {
  page.layout = loadspjp();
  page.state = LayoutPage::Idle;
  page.key = 0;
  page.message.clear();
}

void callbackkey(LayoutPage& page, char key) {
  page.key = key;
  page.state = LayoutPage::Editing;
  const std::string finals = key_entry_text(page.layout, key);
  if (!finals.empty()) page.entry = finals;
}

void clicked41(LayoutPage& page, std::string_view entry_text) {
  debug_line("cccshow41---000000===%d--- ", page.state);
  if (page.state == LayoutPage::Editing) {
    page.entry = std::string(entry_text);
    page.layout = Wspjpwj(page.layout, page.key, key_lines(entry_text, page.key));
    page.message.clear();
    page.state = LayoutPage::Saved;
  } else if (page.state == LayoutPage::Saved) {
    page.message = layout_check_message(getkeyym3(page.layout));
    if (page.message.empty()) page.state = LayoutPage::Idle;
  }
  debug_line("cccshow41---9999999===%d--- ", 1);
}

std::string layout_page_line(const LayoutPage& page) {
  switch (page.state) {
    case LayoutPage::Editing: {
      const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(page.key)));
      return std::string("请修改按键") + key + "的韵母：";
    }
    case LayoutPage::Saved:
      return page.message.empty() ? kLayoutSaved : page.message;
    default:
      return kLayoutIdle;
  }
}

std::string setkeyym(const LayoutPage& page, int index) {
  if (index < 0 || index >= kLayoutKeyCount) return {};
  return key_label(page.layout, kLayoutKeys[index]);
}

}  // namespace datamgr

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

// Editing: the key's new finals are saved, unless a final would then sit on
// two keys (the input method would find it on one of them only): that is
// refused before anything is written, and the key stays in editing with the
// refusal shown until its finals are changed.
void save_key(LayoutPage& page, std::string_view entry_text) {
  page.entry = std::string(entry_text);
  const std::string lines = key_lines(entry_text, page.key);
  const LayoutCheck repeated = repeated_final(replace_key_lines(page.layout, page.key, lines));
  if (repeated.count > 1) {
    page.message = layout_check_message(repeated);
    return;
  }
  page.layout = Wspjpwj(page.layout, page.key, lines);
  page.message.clear();
  page.state = LayoutPage::Saved;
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
  page.message.clear();
  page.state = LayoutPage::Editing;
  const std::string finals = key_entry_text(page.layout, key);
  if (!finals.empty()) page.entry = finals;
}

void clicked41(LayoutPage& page, std::string_view entry_text) {
  debug_line("cccshow41---000000===%d--- ", page.state);
  if (page.state == LayoutPage::Editing) {
    save_key(page, entry_text);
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
      // A refused edit says why before the prompt.
      return page.message + "请修改按键" + key + "的韵母：";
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

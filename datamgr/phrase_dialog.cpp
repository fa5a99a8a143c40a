#include "datamgr/phrase_dialog.h"

#include "common/encoding.h"
#include "common/ime_message_block.h"
#include "datamgr/command_line.h"
#include "datamgr/dialog_window.h"
#include "datamgr/ime_messages.h"
#include "datamgr/ok_exit.h"
#include "datamgr/state.h"
#include "datamgr/widgets.h"

namespace datamgr {

namespace {

int phrase_mode = kModeAddPhrase;
std::string phrase_buffer;
GtkWidget* phrase_entry = nullptr;
// Set once the user changed the entry: the clipboard is asked for
// asynchronously, and an answer that comes after the user's edit must not
// overwrite what was typed.
bool entry_edited = false;

void note_edit(GtkEditable* /*entry*/, gpointer /*data*/) { entry_edited = true; }

// A buffer this short is replaced by the clipboard's text.
constexpr std::size_t kReplaceableBuffer = 3;

}  // namespace

std::string phrase_after_paste(std::string buffer, const char* clipboard) {
  if (buffer.size() <= kReplaceableBuffer && clipboard) {
    const std::string_view text(clipboard);
    buffer.assign(text.substr(0, cut_on_char_boundary(text, kPhraseBuffer)));
  }
  if (buffer.size() < kMinDialogPhrase || buffer.size() > kMaxDialogPhrase) buffer.clear();
  return buffer;
}

std::string phrase_answer(int mode, bool confirmed, std::string_view entry_text) {
  if (!confirmed) return ime_message_text(kImeNoChange, "");
  const int operation = mode == kModeDeletePhrase ? kImeDeletePhrase : kImeAddPhrase;
  return ime_message_text(operation, entry_text);
}

void clickedadd(int confirmed) {
  const char* text = phrase_entry ? gtk_entry_get_text(GTK_ENTRY(phrase_entry)) : "";
  shuaxinsrfsj(phrase_answer(phrase_mode, confirmed != 0, text ? text : ""));
}

void on_paste_text(GtkClipboard* /*clipboard*/, const gchar* text, gpointer /*data*/) {
  if (!phrase_entry || entry_edited) return;
  phrase_buffer = phrase_after_paste(std::move(phrase_buffer), text);
  // A kept buffer is already shown; setting it again would only move the
  // cursor.
  if (phrase_buffer == gtk_entry_get_text(GTK_ENTRY(phrase_entry))) return;
  g_signal_handlers_block_by_func(phrase_entry, reinterpret_cast<gpointer>(note_edit), nullptr);
  gtk_entry_set_text(GTK_ENTRY(phrase_entry), phrase_buffer.c_str());
  g_signal_handlers_unblock_by_func(phrase_entry, reinterpret_cast<gpointer>(note_edit), nullptr);
}

int adddelczmain(int mode, const std::string& phrase) {
  phrase_mode = mode;
  GtkWidget* fixed = dialog_window(300, 260, "lmbj04.jpg");
  setjbfont(fixed);
  setBT0(fixed, dialog_title(mode), false);
  showOK0(fixed, false);

  phrase_entry = gtk_entry_new();
  gtk_entry_set_width_chars(GTK_ENTRY(phrase_entry), 1);  // the box's width decides
  setkjwz(fixed, phrase_entry, 140, 80, 120, 25);
  put_label(fixed, "请输入词组：", "#222222", 14, 20, 80, 120, 25);
  put_label(fixed, "回车键－确定，ESC键－退出", "#666666", 12, 50, 160, 240, 25);

  phrase_buffer = phrase.substr(0, cut_on_char_boundary(phrase, kPhraseBuffer));
  gtk_entry_set_text(GTK_ENTRY(phrase_entry), phrase_buffer.c_str());
  entry_edited = false;
  g_signal_connect(phrase_entry, "changed", G_CALLBACK(note_edit), nullptr);
  gtk_clipboard_request_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), on_paste_text, nullptr);

  bind_key(button20[kExitButton], GDK_KEY_Escape);
  bind_key(button20[kOkButton], GDK_KEY_Return);
  bind_key(button20[kOkButton], GDK_KEY_KP_Enter);
  // Closing the window counts as Exit, so the input-method process stops
  // waiting for the answer at once.
  close_acts_as(button20[kExitButton]);

  gtk_widget_show_all(m_win0);
  gtk_main();
  phrase_entry = nullptr;
  return 0;
}

}  // namespace datamgr

#include "datamgr/message_box.h"

#include "datamgr/dialog_window.h"
#include "datamgr/state.h"
#include "datamgr/widgets.h"

namespace datamgr {

namespace {

// The message's area is 300 x 90 pixels: lines of at most this many
// average characters, and this many lines.
constexpr int kMessageChars = 30;
constexpr int kMessageLines = 4;

}  // namespace

int xxtsmain(const std::string& message) {
  // Not the dialog marker: Exit only ends the program.
  runzt0 = kMessageBoxMarker;
  GtkWidget* fixed = dialog_window(400, 260, "lmbj03.jpg");
  setjbfont(fixed);
  setBT0(fixed, "智能霁峰信息提示", true);
  showOK0(fixed, true);
  GtkWidget* text = put_label(fixed, message.c_str(), "#222222", 14, 20, 80, 300, 90);
  // A long message wraps inside its area, and what does not fit in it ends
  // in an ellipsis, instead of stretching the box.
  gtk_label_set_line_wrap(GTK_LABEL(text), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(text), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_max_width_chars(GTK_LABEL(text), kMessageChars);
  gtk_label_set_ellipsize(GTK_LABEL(text), PANGO_ELLIPSIZE_END);
  gtk_label_set_lines(GTK_LABEL(text), kMessageLines);
  bind_key(button20[kExitButton], GDK_KEY_Escape);
  close_acts_as(button20[kExitButton]);
  gtk_widget_show_all(m_win0);
  gtk_main();
  return 0;
}

}  // namespace datamgr

#include "datamgr/message_box.h"

#include "datamgr/dialog_window.h"
#include "datamgr/state.h"
#include "datamgr/widgets.h"

namespace datamgr {

int xxtsmain(const std::string& message) {
  // Not the dialog marker: Exit only ends the program.
  runzt0 = kMessageBoxMarker;
  GtkWidget* fixed = dialog_window(400, 260, "lmbj03.jpg");
  setjbfont(fixed);
  setBT0(fixed, "智能霁峰信息提示", true);
  showOK0(fixed, true);
  GtkWidget* text = put_label(fixed, message.c_str(), "#222222", 14, 20, 80, 300, 90);
  // A long message wraps inside its area instead of widening the box.
  gtk_label_set_line_wrap(GTK_LABEL(text), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(text), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_max_width_chars(GTK_LABEL(text), 1);
  bind_key(button20[kExitButton], GDK_KEY_Escape);
  close_acts_as(button20[kExitButton]);
  gtk_widget_show_all(m_win0);
  gtk_main();
  return 0;
}

}  // namespace datamgr

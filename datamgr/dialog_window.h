// The frame the sub-command dialogs share: the program's window made a
// small fixed-size box centred on the screen, with its background picture,
// and keys bound to its buttons.
#pragma once

#include <gtk/gtk.h>

namespace datamgr {

// Creates the program's top-level window m_win0 (its "destroy" ends the
// main loop) with the title and, when it exists, the icon "xzwb.png".
void create_main_window(const char* title);

// Makes m_win0 a w x h box, centred, not resizable, without a close button,
// holding the fixed container fixed1 with the picture `background` of the
// install dir (when it exists); returns fixed1.
GtkWidget* dialog_window(int w, int h, const char* background);

// The key (without modifiers) activates the button.
void bind_key(GtkWidget* button, guint key);

// Closing m_win0 through the window manager clicks the button instead.
void close_acts_as(GtkWidget* button);

}  // namespace datamgr

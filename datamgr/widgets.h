// The GTK building blocks of the data manager's windows: absolute placement
// on a fixed container, fonts measured from the base size, coloured label
// texts, the styled OK and Exit buttons, pictures of the install dir.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace datamgr {

// The program's top-level window and its fixed container.
extern GtkWidget* m_win0;
extern GtkWidget* fixed1;
// Page buttons 0 .. 5 of the main window, OK at 6 and Exit at 7.
inline constexpr int kOkButton = 6;
inline constexpr int kExitButton = 7;
extern GtkWidget* button20[8];

// The font size a wanted size s gets with the base size: base above 12
// gives s + 1; base 4 .. 11 gives s - (12 - base) * (s / 11); else s.
int font_size_for(int size, int base);

// Sets the widget's font to "Sans" at font_size_for(size, fontzize0); mode 1
// sets it on the widget's child (a button's label).
void setfontsize(GtkWidget* widget, int size, int mode);
// Puts the widget on the fixed container at (x, y) with the size request
// w x h.
void setkjwz(GtkWidget* fixed, GtkWidget* widget, int x, int y, int w, int h);
// The label shows `text` (taken as plain text) in `colour` ("#rrggbb").
void showtext(GtkWidget* label, const char* text, const char* colour);
// Pixel width of `text` in the widget's current font.
int getstrwidth(GtkWidget* widget, const char* text);

// The font-size search: starting at `start`, steps the nominal size down
// while the text is wider than `target` and up while it is narrower, until
// the width is within `allowed` pixels, stops changing, or the direction
// turns; returns the size before the last one, limited to 10 .. 13.
int search_font_size(int target, int start, int allowed, const std::function<int(int)>& width_at);
// The search on a label of the fixed container (placed at (20, 30)).
int getfontssize(GtkWidget* fixed, int target, int start, GtkWidget* label, const char* text, int allowed);
// Measures fontzize0: the size at which "基本字体" is 65 pixels wide (60 on
// Kylin).
void setjbfont(GtkWidget* fixed);

// CSS styles of the buttons: the current tab or page, and every other one.
enum class ButtonStyle { Normal, Selected };
// Styles the button and sets its label markup (font size 12).
void setbuttonwz0(GtkWidget* button, const char* text, ButtonStyle style);
// The style setbuttonwz0 gave the button last.
ButtonStyle button_style(GtkWidget* button);

// A progress bar in a label: four blanks, then min(count, 25) blocks
// "▅" in `colour`, as markup.
std::string progress_markup(int count, const char* colour);
// Shows the bar in the label.
void setjdt1(GtkWidget* label, int count, const char* colour);

// The dialogs' heading: "#00aeae" at font size 20, at (80, 10), 140 x 30
// (240 x 30 when wide).
GtkWidget* setBT0(GtkWidget* fixed, const char* title, bool wide);
// The dialogs' buttons " 确  定 " at (60, 210) (unless exit only) and
// " 退  出 " at (160, 210), both handled by the OK/Exit handler.
void showOK0(GtkWidget* fixed, bool exit_only);

// A picture of the install dir; null when it is missing or unreadable.
GdkPixbuf* create_pixbuf(const std::string& path);
// Puts the picture `name` of the install dir at (x, y), w x h, when it
// exists.
void put_picture(GtkWidget* fixed, const char* name, int x, int y, int w, int h);
// The window icon "xzwb.png" of the install dir, when it exists.
void set_window_icon(GtkWidget* window);

// A label at (x, y), w x h, with `text` in `colour` at font size `size`,
// aligned to its top left corner.
GtkWidget* put_label(GtkWidget* fixed, const char* text, const char* colour, int size, int x, int y, int w,
                     int h);

}  // namespace datamgr

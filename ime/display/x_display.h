// The main thread's X display connection, the five override-redirect
// windows, the core font, the graphics contexts and the Xft fonts, and the
// font families of "qvsrffont.txt".
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <mutex>
#include <string>

#include "ime/engine/window_seam.h"

extern Display* display;   // null when no X display could be opened
extern int screen_num;     // default screen of `display`
extern Window window1;     // status bar
extern Window window2;     // composition window
extern Window window3;     // candidate window (also the right-click submenu)
extern Window window4;     // settings panel and level-0 menu
extern Window window5;     // soft keyboard
extern XFontStruct* font_info;  // core font of the contexts (may be null)
extern GC HZServer_normalGC;
extern GC HZServer_dimGC;
extern GC HZServer_lightGC;
extern GC HZServer_panelGC;
extern GC imageGC;
extern XftFont* xftfont0;  // menu font (role 0)
extern XftFont* xftfont1;  // text font (role 1)
extern XftFont* xftfont2;  // big-keyboard font (role 4)
extern XftFont* xftfont3;  // font of an explicit size (role 5)
extern XftFont* emojifont;  // role 2, or xftfont0
extern XftFont* smbolfont;  // role 3, or xftfont0
extern XftFont* xftfont;    // the current font
extern int fontseze0;       // explicit size of role 5
extern XftColor color_fg;   // the current text colour
extern std::string ztfontname;  // family of roles 0, 1, 4, 5
extern std::string emojiname;   // family of role 2
extern std::string smbolname;   // family of role 3
extern unsigned long foreground_pixel;
extern unsigned long background_pixel;
extern unsigned long border_pixel;

// Longest family name taken from "qvsrffont.txt".
inline constexpr std::size_t kFontNameMax = 50;

// Serialises the Xft fonts: opening, closing, selecting and measuring run on
// the key-service thread (candidate layout) as well as on the main thread.
std::mutex& font_mutex();

// True once the windows exist (repaint requests before are ignored).
bool windows_ready();
// True on the thread that opened `display`: the one that draws.
bool on_display_thread();

// Opens `display`; logs "HZinitDisplay,err=1" when it cannot.
void HZinitDisplay();
// Loads the core font and sets the locale "zh_CN.GB2312" again.
void HZinitServerFont();
// Creates window1 to window5, each 1 x 1 at (0, 0), unmapped.
void HZinitWindows();
// The graphics contexts, font families, Xft fonts and the text colour.
void HZinitServerGC();

Window create_win(int x, int y, int width, int height);
void get_FontGC(Window window, GC* out, XFontStruct* font, const char* colour);
void get_ColorGC(Window window, GC* out, const char* colour);
void alloc_color(const char* foreground, const char* background, const char* border);
XFontStruct* load_font(const char* pattern);
void setckbjc(Window window);

// Pixel size before the session offsets: 0 text, 1 menu, 2 big keyboard,
// other 0. Repairs and saves an out-of-range menu or big-keyboard size.
int getfontsize(int type);
// The size asked of fontconfig for a role (getfontsize, level, scale,
// session and system offsets); see creatfont.
int font_pixel_size(int role);
// Opens the font of a role (0 menu, 1 text, 2 emoji, 3 symbol, 4 big
// keyboard, 5 explicit size); null when the role has no family or nothing
// opens.
XftFont* creatfont(int role);
XftFont* creatfont11(const char* family, int pixel_size);
// Closes the font of `slot` and opens `role` again; the slot becomes current
// only when the new font opened. A current font that was closed is never
// used again: the menu font takes its place (or none).
void reopen_font(XftFont*& slot, int role);
// Reads the families from "qvsrffont.txt" (user dir, else data dir).
void laodfontname();

// The settings panel: a seven-tab dialog, 24h x 22h, that the process draws
// itself in window4 (the window the auxiliary pages and the right-click
// menu's first level share). Every click changes the settings record at
// once; closing the panel after a change reloads the data, fits the status
// font, saves the record and repaints the status bar. There is no cancel.
//
// procwindow4 serves every event of window4, whichever of the three shows.
// Everything runs on the main thread, except the two openers for other
// threads (request_panel_paint, disconfig).
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include "ime/settings/panel_request.h"  // request_panel_paint, from any thread
#include "ime/settings/panel_state.h"

// The tab labels in the order of the markers 31 to 37.
inline constexpr const char* kTabLabels[7] = {"基本设置", "词组设置", "输出设置", "窗口设置",
                                              "五笔设置", "拼音设置", "版本信息"};

// Paints the panel (nothing while fzglbz is 0); 1 when painted.
int fzgl00(char* data);
// Draws the frame, the tabs, the exit button and the current tab's page
// into `drawable` (width x height; tab_width the width of one tab).
void fzgl00_b(char* data, Drawable drawable, XftDraw* draw, int width, int height, int tab_width);

// Sets the frame's boxes for a panel of width x height in the unit h: the
// title bar, the close box, the tabs (tab_width each), the current tab's
// highlight, the page area and the exit button.
void layout_panel_frame(int width, int height, int h, int tab_width);

// The handler of every event of window4 (main thread; `data` is the data
// block the dispatcher holds, or null). 1 for the event types it takes
// (key, button, motion, Expose) and for everything without data, else 0.
int procwindow4(XEvent* event, char* data);

// A button press on the panel at window position (x, y): the close box,
// the exit button, a tab, the page area (the tab's controls) or the title
// bar (a drag starts), tested in this order; the first hit acts.
void panel_click(int x, int y, char* data);

// One drag step to the pointer's window position (x, y) at X time `time`
// (ms): ignored within 3 pixels of the grab point in both directions and
// within 11 ms of the last step; otherwise the panel moves so the grab
// point stays under the pointer, kept on the monitor. True when it moved.
bool moveszck(int x, int y, long time);

// The close box and the exit button: hides the panel, and when something
// was changed reloads the data, fits the status font, saves the settings
// and repaints the status bar; then resets the composition. A panel the
// key service opened stops holding the other windows back.
void close_settings_panel(char* data);

// Opens the panel on its first tab (main thread): the Expose of the mapped
// window paints it. With `centre` it is centred again at that paint.
void open_settings_panel(bool centre);

// What the settings panel, the auxiliary window and the right-click menu
// share: window4 (which shows one of them at a time, as the page marker
// fzglbz says), the hit boxes their painters set, the back buffers they
// paint through, the panel unit h and the panel's placement.
//
// fzglbz, flag_szsj, flag_menu0 and flag_menu1 are also written by the key
// service (ime/service/key_service_commands.h declares them); everything
// here belongs to the main thread.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <functional>

#include "ime/service/key_service_commands.h"  // fzglbz, flag_szsj, flag_menu0, flag_menu1, disconfigbz
#include "ime/settings/panel_widgets.h"

// ---- Page markers of window4 (fzglbz) ---------------------------------------------

inline constexpr int kPageNone = 0;
inline constexpr int kPageMenu = 11;
inline constexpr int kPageForgetSentences = 20;
inline constexpr int kPageProfileFirst = 21;  // built-in profiles 1 to 4: 21 to 24
inline constexpr int kPageProfileLast = 24;
inline constexpr int kPageSaveProfile1 = 25;  // save as the user's profile 1 (file 5)
inline constexpr int kPageSaveProfile2 = 26;
inline constexpr int kPageTabFirst = 31;  // the settings panel with tab 1 selected
inline constexpr int kPageTabLast = 37;

bool is_aux_page(int marker);
bool is_tab_page(int marker);

// ---- Who shows window4 -------------------------------------------------------------

enum class Window4Owner { kMenu, kAuxWindow, kSettingsPanel };

// Called by whoever takes window4 over (the menu, an auxiliary page, the
// settings panel): the flags of the others are cleared, so none of their
// handlers answers window4's clicks and none of their marks holds other
// windows back. A settings panel taken over by the menu is closed as by its
// exit button (its changes are already in force and are saved); an
// auxiliary page taken over is left as by "放 弃". Main thread only; `data`
// may be null when no panel can be open.
void take_window4(Window4Owner owner, char* data);

// ---- State ----------------------------------------------------------------------------

extern std::uint8_t flag_fzgl;  // 1 while the auxiliary window owns window4
extern int wszsjbz;             // 1 once a panel control changed (or may have changed) a setting
extern int szmovebz;            // 0 not placed (centre at the next paint), 1 placed, 2 dragging
extern int szck_x, szck_y;      // panel position on the screen
extern int szck_w, szck_h;      // panel size at the last centring
extern int szck_x0, szck_y0;    // grab point of a drag, window coordinates
// X time (ms) of the last accepted drag step; the status bar's and the big
// keyboard's drags use it too. A long: the server's clock runs past 2^31 ms
// after 24.8 days.
extern long cktime0;

// Hit boxes. lmrc[n] is the box the pages know as lmrc<n>; lmrc[0] is the
// painters' scratch box for group boxes and is never tested.
inline constexpr int kPanelBoxes = 33;
extern LMBOX lmrc[kPanelBoxes];
extern LMBOX lmrcok;    // the exit or OK button
extern LMBOX lmrcnok;   // the auxiliary window's cancel button
extern LMBOX lmrcstop;  // the close box
extern LMBOX lmrctb;    // the settings panel's title bar
// page[0..6] the tabs, page[7] the current tab's highlight, page[8] the
// page area.
extern LMBOX page[10];

// ---- Painting through a back buffer --------------------------------------------------

struct BackBuffer {
  Pixmap pixmap = 0;
  int width = 0;
  int height = 0;
};
// window4's back buffer, shared by the panel, the auxiliary window and the
// menu's first level; re-created whenever the size asked for differs.
extern BackBuffer buffer4;

using PanelPainter = std::function<void(Drawable drawable, XftDraw* draw)>;
// Paints w x h pixels with `paint` into the buffer (re-created at a new
// size), copies them to `window` at (0, 0) and syncs, so no partial frame
// is ever seen. False, painting nothing, without a display or window.
bool paint_through(Window window, BackBuffer& buffer, int w, int h, const PanelPainter& paint);

// True when the display, window4 and the light, dim and panel graphics
// contexts exist: the panels draw nothing without them.
bool panel_resources_ready();

// Selects the panel font (font 0), measures `reference` and returns the
// panel unit h = its height + 10, also stored in qvcdH.
int measure_panel_unit(const char* reference);

// Unmaps window4 (when there is a display).
void unmap_window4();
// Maps window4 raised, moves it to (x, y) and sizes it w x h.
void show_window4(int x, int y, int w, int h);

// Fill colours (X pixel values 0x00RRGGBB).
inline constexpr unsigned long kPanelBackground = 0xEEEEEE;
inline constexpr unsigned long kTitleBarColour = 0x84C1FF;
inline constexpr unsigned long kPageColour = 0xFFFFFF;

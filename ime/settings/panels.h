// What the rest of the process uses of the settings panel, the right-click
// menu and the auxiliary window:
// - the event handlers of window4 (procwindow4) and of the submenu in
//   window3 (menu1window3), and opening the menu at a right press
//   (HZmenu0);
// - opening and closing the panel (open_settings_panel, close_settings_panel;
//   request_panel_paint from any thread), the state of window4 (fzglbz and
//   its page markers, flag_fzgl, cktime0 for the windows' drags);
// - the panel widgets, which the big keyboard's settings page draws with
//   too (draw_button, draw_xzwbszc, draw_xzwbsz1, draw_xzwbselsz, LMBOX);
// - fitting the status font (setqvzh), and what the status bar's buttons
//   start (the data manager's main window, pages of the maker's site).
#pragma once

#include "ime/settings/launches.h"
#include "ime/settings/panel_request.h"
#include "ime/settings/panel_state.h"
#include "ime/settings/panel_widgets.h"
#include "ime/settings/right_click_menu.h"
#include "ime/settings/settings_panel.h"
#include "ime/settings/status_font_fit.h"

// What the right-click menu and the status bar's buttons start outside the
// process: the data manager's main window and pages of the maker's web
// site in the user's browser.
#pragma once

#include <string>

#include "common/maker_site.h"

// The data manager of this build ("qvsrfsjgl<runbz>" in the install dir),
// without a sub-command: its main window.
std::string datamgr_main_command();
// Starts it (under fcitx5 through the launcher), once the data block is
// free (ime/threads/outside_block.h).
void open_datamgr_main_window();

// Help pages of the right-click menu: 0 the help page, 1 the bug report.
std::string help_page_address(int type);
// Opens a help page in the browser (lmopenwww), once the data block is free.
void lmopenwww(int type);
// A page of the site by its file name ("pybzsm.html").
std::string site_page_address(const char* page);
// Opens that page in the browser, once the data block is free.
void open_site_page(const char* page);

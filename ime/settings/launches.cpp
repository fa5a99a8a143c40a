/*
 * Builds a command line or web address on the calling thread, then hands it to run_outside_block
 * in a closure that owns the string, so it is still valid when the launch runs.
 */
#include "ime/settings/launches.h"

#include <cstdio>
#include <iostream>

#include "common/common.h"
#include "ime/service/startup.h"  // runbz
#include "ime/threads/outside_block.h"

// With runbz = 3 the program name is "qvsrfsjgl3".
std::string datamgr_main_command() {
  char name[32];
  std::snprintf(name, sizeof name, "qvsrfsjgl%d", runbz);
  return install_path(name);
}

void open_datamgr_main_window() {
  run_outside_block([command = datamgr_main_command()] {
    std::cout << command << "\r\n" << std::flush;
    g_spawn_command_line_async_C(command.c_str(), nullptr, kSpawnCommand);
  });
}

// Any type other than 1 gives the help page.
std::string help_page_address(int type) {
  if (type == 1) return maker_site() + "/rezod/srf.php?" + "&AKQQ=1&XZWB=100" + "&YMQQ=316&YMCK=1";
  return maker_site() + "/index.php?CKX0=1260&CKY0=0&WZSMS=1";
}

namespace {

void open_in_browser(std::string address) {
  run_outside_block([address = std::move(address)] {
    g_spawn_command_line_async_C(address.c_str(), nullptr, kSpawnUrl);
  });
}

}  // namespace

void lmopenwww(int type) { open_in_browser(help_page_address(type)); }

// A null page gives the site's root.
std::string site_page_address(const char* page) { return maker_site() + "/" + (page ? page : ""); }

void open_site_page(const char* page) { open_in_browser(site_page_address(page)); }

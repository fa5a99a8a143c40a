#include "ime/settings/launches.h"

#include <cstdio>
#include <iostream>

#include "common/common.h"
#include "ime/service/startup.h"  // runbz

std::string datamgr_main_command() {
  char name[32];
  std::snprintf(name, sizeof name, "qvsrfsjgl%d", runbz);
  return install_path(name);
}

int open_datamgr_main_window() {
  const std::string command = datamgr_main_command();
  std::cout << command << "\r\n" << std::flush;
  return g_spawn_command_line_async_C(command.c_str(), nullptr, kSpawnCommand);
}

std::string help_page_address(int type) {
  if (type == 1) return maker_site() + "/rezod/srf.php?" + "&AKQQ=1&XZWB=100" + "&YMQQ=316&YMCK=1";
  return maker_site() + "/index.php?CKX0=1260&CKY0=0&WZSMS=1";
}

int lmopenwww(int type) {
  return g_spawn_command_line_async_C(help_page_address(type).c_str(), nullptr, kSpawnUrl);
}

std::string site_page_address(const char* page) { return maker_site() + "/" + (page ? page : ""); }

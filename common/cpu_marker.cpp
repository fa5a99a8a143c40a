/*
 * Stores a number derived from the processor model, going through a saved copy of the command's
 * output so that lscpu need not run again.
 */
#include "common/cpu_marker.h"

#include <string>
#include <string_view>

#include "common/dirs.h"
#include "common/fileio.h"
#include "common/launch.h"

void getmrzh() {
  char marker[11] = {};
  if (lmreadwj("norvelbjb.txt", marker, 10, kDataOnly) >= 1) return;
  const std::string cpu_file = data_path("cpuxx0.txt");
  if (!cpu_file.empty() && !file_exist(cpu_file)) getrunxx("lscpu |grep 'Model name'", cpu_file.c_str());
  int value = 12;
  char cpu[401] = {};
  const std::size_t n = lmreadwj("cpuxx0.txt", cpu, 400, kDataOnly);
  // With fewer than 21 bytes read the search is skipped and 12 stands.
  if (n >= 21 && std::string_view(cpu, n).find("Cortex-A55") != std::string_view::npos) value = 9;
  const std::string text = std::to_string(value);
  lmwsjwj("norvelbjb.txt", text.data(), text.size());
}

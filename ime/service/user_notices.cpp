#include "ime/service/user_notices.h"

#include "common/dirs.h"
#include "common/settings.h"

std::string process_notices() {
  std::string lines;
  // The user's own settings are not the ones in use.
  if (const std::string problem = settings_read_problem(); !problem.empty()) {
    lines += "无法读取设置文件 " + problem + "，已改用默认设置。\n";
  }
  // Typing works, but nothing the user changes or teaches is kept.
  if (const std::string problem = settings_save_problem(); !problem.empty()) {
    lines += "设置无法保存（" + data_path(kSettingsFile) + ": " + problem + "），更改的设置不会保留。\n";
  }
  return lines;
}

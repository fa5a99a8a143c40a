// The windows of the settings: nothing of the settings panel, the
// right-click menu or the auxiliary window open, no deletion choice pending,
// the panel not placed. The state a test starts from and leaves behind, so
// that no test inherits another's open window.
#pragma once

#include "common/snapshots.h"                    // fzglcz
#include "ime/service/key_service_commands.h"    // fzglbz, flag_szsj, flag_menu0, flag_menu1, disconfigbz
#include "ime/settings/panel_state.h"            // flag_fzgl, szmovebz

inline void close_panels() {
  fzglbz = 0;
  flag_szsj = 0;
  flag_fzgl = 0;
  flag_menu0 = 0;
  flag_menu1 = 0;
  disconfigbz = 0;
  szmovebz = 0;
  fzglcz = 0;
}

// The entry point fcitx5 looks up in the module, and the factory it returns.
#include <fcitx/addoninstance.h>

#include "addons/fcitx5/rurur_engine.h"
#include "addons/shared/process_starter.h"
#include "common/dirs.h"

verarAredorEvoraro::~verarAredorEvoraro() = default;

fcitx::AddonInstance* verarAredorEvoraro::create(fcitx::AddonManager*) {
  getlmwbdir();
  addon::rururCreate();
  return new vazivEroriz;
}

FCITX_ADDON_FACTORY(verarAredorEvoraro)

#include "addons/fcitx4/fcitx_settings.h"

#include <cstring>

#include "common/debuglog.h"

namespace fcitx4_addon {

namespace {

constexpr char kHotkeyGroup[] = "Hotkey";
constexpr char kSwitchKeyOption[] = "SwitchKey";
// The header's enumeration stops short of the values a running fcitx4
// offers: the description names them, so the value is looked up by name.
constexpr char kSwitchKeyOff[] = "Disabled";

}  // namespace

std::optional<int> offered_value(const FcitxGenericConfig& config, const char* group, const char* option,
                                 const char* value) {
  if (!config.configFile) return std::nullopt;
  FcitxConfigOption* found = FcitxConfigFileGetOption(config.configFile, group, option);
  if (!found || !found->optionDesc || found->optionDesc->type != T_Enum) return std::nullopt;
  const FcitxConfigEnum& offered = found->optionDesc->configEnum;
  for (int i = 0; i < offered.enumCount; ++i) {
    if (offered.enumDesc[i] && std::strcmp(offered.enumDesc[i], value) == 0) return i;
  }
  return std::nullopt;
}

void quiet_trigger_keys(FcitxGlobalConfig& config) {
  const std::optional<int> off = offered_value(config.gconfig, kHotkeyGroup, kSwitchKeyOption, kSwitchKeyOff);
  if (off) {
    // fcitx4 reads the field at each key: this holds at once.
    config.iSwitchKey = static_cast<FcitxSwitchKey>(*off);
    FcitxGlobalConfigSave(&config);
  } else {
    log_error("fcitx offers no way to turn its switch key off; it is left as it is");
  }
  config.defaultIMState = IS_INACTIVE;
}

bool leave_full_width_to_us(FcitxProfile& profile) {
  if (!profile.bUseFullWidthChar) return false;
  profile.bUseFullWidthChar = false;
  FcitxProfileSave(&profile);
  return true;
}

}  // namespace fcitx4_addon

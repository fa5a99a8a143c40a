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
constexpr char kProgramGroup[] = "Program";
constexpr char kDefaultStateOption[] = "DefaultInputMethodState";
constexpr char kDefaultStateInactive[] = "Inactive";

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
  // New windows start with the keyboard layout. fcitx4 saves the state from
  // the option's own field and derives the running one from it at load: both
  // are set, before the save.
  config.defaultIMState = IS_INACTIVE;
  if (const std::optional<int> inactive =
          offered_value(config.gconfig, kProgramGroup, kDefaultStateOption, kDefaultStateInactive)) {
    config._defaultIMState = *inactive;
  }
  const std::optional<int> off = offered_value(config.gconfig, kHotkeyGroup, kSwitchKeyOption, kSwitchKeyOff);
  if (off) {
    // fcitx4 reads the field at each key: this holds at once.
    config.iSwitchKey = static_cast<FcitxSwitchKey>(*off);
  } else {
    log_error("fcitx offers no way to turn its switch key off; it is left as it is");
  }
  FcitxGlobalConfigSave(&config);
}

bool leave_full_width_to_us(FcitxProfile& profile) {
  if (!profile.bUseFullWidthChar) return false;
  profile.bUseFullWidthChar = false;
  FcitxProfileSave(&profile);
  return true;
}

}  // namespace fcitx4_addon

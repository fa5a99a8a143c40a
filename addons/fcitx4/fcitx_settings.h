// The fcitx4 settings the input method changes so that fcitx4 leaves it the
// keys it uses itself: a lone Shift or Ctrl tap and Shift+Space. Changed
// through the records' named fields, and an enumerated setting only to a
// value its configuration description offers.
#pragma once

#include <fcitx/configfile.h>
#include <fcitx/profile.h>

#include <optional>

namespace fcitx4_addon {

// The position of `value` among the values that the configuration
// description offers for group/option, when it offers it.
std::optional<int> offered_value(const FcitxGenericConfig& config, const char* group, const char* option,
                                 const char* value);

// Turns off fcitx4's extra trigger key (by default a tap of the left Shift
// key, which is the input method's switch to English) when this fcitx4 offers
// "Disabled", lets new windows start with the keyboard layout (fcitx4's
// inactive state), and saves the configuration with both.
void quiet_trigger_keys(FcitxGlobalConfig& config);

// Turns fcitx4's own full-width mode off (Shift+Space belongs to the input
// method) and saves the profile when it was on; true when it changed.
bool leave_full_width_to_us(FcitxProfile& profile);

}  // namespace fcitx4_addon

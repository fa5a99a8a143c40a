// The key-colour chooser of "ysxz": the soft keyboard's key colour is picked
// in a colour dialog, saved in "keycolor.zvd" (0x00RRGGBB) and announced to
// the input-method process through the IME message block.
#pragma once

#include <cstdint>

namespace datamgr {

// The colour the chooser starts from without a usable "keycolor.zvd".
inline constexpr std::uint32_t kChooserStartColour = 0xFF8888;

// A colour with 16 bits per channel, as colour dialogs keep it.
struct Colour16 {
  unsigned red = 0;
  unsigned green = 0;
  unsigned blue = 0;
};
// Each 8-bit channel times 257.
Colour16 to_colour16(std::uint32_t colour);
// ((red >> 8) << 16) | (green & 0xFF00) | (blue >> 8).
std::uint32_t from_colour16(const Colour16& colour);

// Saves the colour and posts "a=1&adbz=9&adcz=3599"; false when it could
// not be saved (nothing is then posted).
bool save_chosen_colour(std::uint32_t colour);

// Runs the colour dialog; a confirmed choice is saved and posted, anything
// else changes nothing. Returns 0.
int ysmain();

}  // namespace datamgr

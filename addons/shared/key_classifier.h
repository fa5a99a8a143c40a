// Which keys go to the input-method process, which the add-on commits
// itself, and which pass back to fcitx and the application.
//
// Keys are X keysyms, taken whole: a keysym above 0xFFFF (XF86Search,
// Unicode keysyms) matches none of the rules below and passes on to fcitx.
#pragma once

#include <cstdint>

namespace addon {

// Keysyms the rules name.
namespace keysym {
inline constexpr std::uint32_t kShiftL = 0xFFE1, kShiftR = 0xFFE2;
inline constexpr std::uint32_t kControlL = 0xFFE3, kControlR = 0xFFE4;
inline constexpr std::uint32_t kCapsLock = 0xFFE5;
inline constexpr std::uint32_t kF11 = 0xFFC8, kF12 = 0xFFC9;
inline constexpr std::uint32_t kBackSpace = 0xFF08, kReturn = 0xFF0D, kEscape = 0xFF1B;
inline constexpr std::uint32_t kDelete = 0xFFFF, kKpEnter = 0xFF8D, kKpDelete = 0xFF9F;
inline constexpr std::uint32_t kLeft = 0xFF51, kRight = 0xFF53;
inline constexpr std::uint32_t kPageUp = 0xFF55, kPageDown = 0xFF56;
inline constexpr std::uint32_t kKpLeft = 0xFF96, kKpRight = 0xFF98;
inline constexpr std::uint32_t kKpPageUp = 0xFF9A, kKpPageDown = 0xFF9B;
}  // namespace keysym

// Results of lmDoInput and DoReleaseInput.
inline constexpr int kConsumed = 0;
inline constexpr int kPassOn = 1;

// True when the pressed key is to be sent; moves the Shift and Ctrl tap
// states.
bool isSyskey0(std::uint32_t key);

// A key press: state request, classification, send or commit. The text to
// commit (if any) is left in outstrbuf0.
int lmDoInput(std::uint32_t key);

// A key release: Shift and Ctrl taps, and the digit rule of the decimal point.
int DoReleaseInput(std::uint32_t key);

// Sends the key (command 3); the reply text stays in outstrbuf0.
int qvkey(std::uint32_t key);

}  // namespace addon

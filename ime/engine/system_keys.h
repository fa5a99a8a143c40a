// System keys (editing, paging, modifier taps, F11/F12), the input-mode
// switches they trigger, traditional output, the composition resets and the
// quick add and delete of phrases.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/datablock_layout.h"

// X keysyms the key entry recognises (16-bit forms).
namespace keysym {
inline constexpr std::uint16_t kBackSpace = 0xFF08;
inline constexpr std::uint16_t kReturn = 0xFF0D;
inline constexpr std::uint16_t kEscape = 0xFF1B;
inline constexpr std::uint16_t kLeft = 0xFF51;
inline constexpr std::uint16_t kUp = 0xFF52;
inline constexpr std::uint16_t kRight = 0xFF53;
inline constexpr std::uint16_t kDown = 0xFF54;
inline constexpr std::uint16_t kPageUp = 0xFF55;
inline constexpr std::uint16_t kPageDown = 0xFF56;
inline constexpr std::uint16_t kKpEnter = 0xFF8D;
inline constexpr std::uint16_t kKpLeft = 0xFF96;
inline constexpr std::uint16_t kKpUp = 0xFF97;
inline constexpr std::uint16_t kKpRight = 0xFF98;
inline constexpr std::uint16_t kKpDown = 0xFF99;
inline constexpr std::uint16_t kKpPageUp = 0xFF9A;
inline constexpr std::uint16_t kKpPageDown = 0xFF9B;
inline constexpr std::uint16_t kKpDelete = 0xFF9F;
inline constexpr std::uint16_t kF11 = 0xFFC8;
inline constexpr std::uint16_t kF12 = 0xFFC9;
inline constexpr std::uint16_t kShiftL = 0xFFE1;
inline constexpr std::uint16_t kShiftR = 0xFFE2;
inline constexpr std::uint16_t kControlL = 0xFFE3;
inline constexpr std::uint16_t kControlR = 0xFFE4;
inline constexpr std::uint16_t kDelete = 0xFFFF;
}  // namespace keysym

// Engine key codes after the mapping.
namespace enginekey {
inline constexpr std::uint16_t kBackSpace = 8;
inline constexpr std::uint16_t kEnter = 13;
inline constexpr std::uint16_t kEsc = 27;
inline constexpr std::uint16_t kPageUp = '!';
inline constexpr std::uint16_t kPageDown = '"';
inline constexpr std::uint16_t kSoftPageLeft = '%';
inline constexpr std::uint16_t kSoftPageRight = '\'';
inline constexpr std::uint16_t kDeleteSentence = 254;  // Delete, then '.'
inline constexpr std::uint16_t kDelete = 255;
}  // namespace enginekey

// System-key actions left in sokey.
enum SystemKeyAction : std::uint8_t {
  kSysNone = 0,
  kSysNavigation = 1,
  kSysModeSwitch = 2,   // Ctrl tap
  kSysEnglishTap = 3,   // Shift tap
  kSysProfileF11 = 5,
  kSysProfileF12 = 6,
};

// The mode name shown by the status window (UTF-8).
inline constexpr std::size_t kLmnameSize = 20;
extern char lmname[kLmnameSize];
// 1 = committed text is converted to traditional characters.
extern std::int32_t big5bz;

// The keypad keys the add-on forwards stand for their main-keyboard twins;
// any other key is returned unchanged.
std::uint16_t main_keyboard_twin(std::uint16_t key);

// The engine key for a keysym (0: the engines get nothing); sets sokey and,
// for Delete and a lone Shift, lmdel and szbz10.
std::uint16_t issyskey(std::uint16_t key);

// English-mode toggle (Shift tap).
void setlmsy(char* block);
// how 1: leave English mode, or switch Wubi <-> Pinyin; how 0 (profile
// keys): switch only outside English mode.
void setlmpy(std::uint8_t how, char* block);
// Applies settings profile 5 (F11) or 6 (F12) from the data dir.
void setf11f12(int profile, char* block);
void setbig5(int on, std::uint8_t ignored);
// Refresh after a status-bar setting change.
void setfull(char* block);

// Size of a settings profile image.
inline constexpr std::size_t kProfileSize = 200;
// True when every field of a 200-byte settings image holds a value its
// readers accept; the first bad field is named in `why` when given.
bool settings_profile_in_range(const std::uint8_t* image, std::size_t length,
                               const char** why = nullptr);

// Composition resets: krset keeps the last committed text, setlumo1 forgets
// it (mode changes and partial commits).
void krset();
void setlumo1();

// Hides the five windows (the main thread unmaps them).
void closewindow();
// Saves the user data when anything was committed since the last save.
void closewindow0();

// Quick add of the last (key - '0') characters of the sentence being
// gathered, through the data manager.
void addcz(char* block, LMMEM* layout, std::uint16_t key);
// Hands the candidate just selected into out_text to the data manager's
// delete dialog; nothing is committed.
void delcz(char* block);
// 1 when key >= '0' and the typed keys hold both a digit and a letter.
int isszzm0(std::uint8_t key);

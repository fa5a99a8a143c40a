// The soft keyboard's own state: its form, window, key slots, press and drag
// state, and the lanes of the big keyboard. Everything here is touched by
// the main thread only (the X event handlers and the repaint); the page
// kind and the shown flag that the key path changes live with the engines
// (skna, skbz, skbz0 in ime/engine/composition.h).
#pragma once

#include <cstdint>

#include "ime/engine/candidate_list.h"  // bigkeybz: 0 small keyboard, 1 big keyboard, 2 collapsed bar
#include "ime/engine/composition.h"     // skna, skbz, skbz0, skdown, bigkeysh
#include "ime/engine/window_seam.h"     // RECT, lumoskx (the window's width)
#include "ime/settings/panel_state.h"   // cktime0, shared with the panel's drags

// The forms of the keyboard (bigkeybz).
inline constexpr int kSmallKeyboard = 0;
inline constexpr int kBigKeyboard = 1;
inline constexpr int kCollapsedBar = 2;

// ---- Window and key slots --------------------------------------------------------

inline constexpr int kSlotCount = 80;
extern int lumosky;              // window height
extern int skwzx, skwzy;         // window position on the screen
extern int mkey0;                // big keyboard: wider keys take the wide-key face
extern RECT rckey[kSlotCount];   // key slots of the current form and page
extern RECT rckey0;              // the whole window
extern RECT rckey1;              // the window less a 2-pixel border

// ---- Placement and dragging --------------------------------------------------------

extern int skk2;                 // 1 = the big keyboard keeps its position at the next placement
extern int sbydbz;               // 1 = a drag of the big keyboard is armed
extern int pyskwzx, pyskwzy;     // where (window coordinates) the drag was armed

// ---- Press state and repaint ---------------------------------------------------------

extern int skdown1;              // >= 1: redraw only the pressed key; 1000: redraw it released
extern int skdown2;              // the slot of that press
extern int bsoftbz;              // 1 from a press on a key until its release
extern int wbpyzhbz;             // big keyboard letter labels: 0 double Pinyin, 1 full Pinyin, 2 Wubi
inline constexpr int kReleasedKey = 1000;
// What inkeybz (ime/engine/composition.h) tells the painter: a key went
// through the engine (keep the image), the tab of the page shown was
// clicked (short-text and settings pages, and any small-keyboard tab: no
// repaint).
inline constexpr int kKeyWentThrough = 1;
inline constexpr int kTabOfPageShown = 2;
inline constexpr int kSmallTabOfPageShown = 3;

// ---- Clicks ------------------------------------------------------------------------

extern int sokey0;               // the key to type once the click handler is done, 0 none
extern std::uint8_t skjp;        // the same key as a byte
extern int skk3;                 // 0x3599 << 16 | the font size, while the settings page is open
inline constexpr int kSettingsPageMark = 0x3599;

// ---- Lanes of the big keyboard ---------------------------------------------------------

inline constexpr int kCandidateLaneBoxes = 20;
inline constexpr int kTopLaneBoxes = 60;
extern int fhlsj;                         // symbol lane group 0..3
extern RECT rcout[kCandidateLaneBoxes];   // candidate lane boxes
extern RECT rcfh[kTopLaneBoxes];          // top lane boxes

// True while the big keyboard or its collapsed bar is up.
inline bool big_form() { return bigkeybz == kBigKeyboard || bigkeybz == kCollapsedBar; }

// Where the soft keyboard's keys lie, how big its window is, where the
// window goes on the screen, how the big keyboard is dragged, and which key
// slot a click position hits.
//
// Three forms share one window and one table of key slots (rckey):
//   - the small keyboard, 384 x 216: a tab row and either three rows of
//     letter keys (the double-Pinyin layout keyboard) or four rows of ten
//     symbol keys (symbol, emoji pages) or a text area (short texts);
//   - the big keyboard, a full keyboard in three sizes with its own lanes
//     and a settings page;
//   - the collapsed bar, 84 x 42, that the big keyboard shrinks to.
// Every nominal size passes through getckbli0 (x 1.2).
#pragma once

#include "ime/softkey/softkey_state.h"

// ---- Key slots ---------------------------------------------------------------------

// Slots of the small keyboard.
inline constexpr int kSlotPageBack = 0;     // "←"
inline constexpr int kSlotFirstTab = 1;     // tabs 1..4: letters, short texts, symbols, emoji
inline constexpr int kSlotPageForward = 5;  // "→"
inline constexpr int kSlotFirstKey = 6;     // first key below the tab row
inline constexpr int kSlotPositionUpDown = 16;    // letters page: "↑"/"↓"
inline constexpr int kSlotPositionLeftRight = 27;  // letters page: "←"/"→"
inline constexpr int kSlotToBigKeyboard = 58;     // letters page: switch picture
inline constexpr int kSmallLastKeySlot = 45;

// Slots of the big keyboard.
inline constexpr int kBigTopBar = 0;
inline constexpr int kBigTopLeft = 1;
inline constexpr int kBigTopRight = 2;
inline constexpr int kBigTopLane = 3;
inline constexpr int kBigRowTwoLeft = 4;
inline constexpr int kBigRowTwoRight = 5;
inline constexpr int kBigRowTwoMiddle = 6;  // the tabs, or the candidate lane
inline constexpr int kBigFirstTab = 7;      // 7..11: mode, short texts, symbols, emoji, settings
inline constexpr int kBigLastTab = 11;
inline constexpr int kBigPage = 12;         // short-text and settings pages: the page area
inline constexpr int kBigEsc = 12;
inline constexpr int kBigBackSpace = 23;
inline constexpr int kBigTab = 24;
inline constexpr int kBigEnter = 35;
inline constexpr int kBigShift = 36;
inline constexpr int kBigToSmallKeyboard = 47;
inline constexpr int kBigLanguage = 48;     // 中文 / 英文
inline constexpr int kBigOpenBracket = 49;
inline constexpr int kBigCloseBracket = 50;
inline constexpr int kBigSpace = 51;
inline constexpr int kBigMove = 52;
inline constexpr int kBigPositionLeftRight = 53;
inline constexpr int kBigPositionUpDown = 54;
inline constexpr int kBigSymbolRowFour = 60;  // symbol pages: 60..69, and 70 to the end
inline constexpr int kBigSymbolRowFourEnd = 70;

// Slots of the collapsed bar.
inline constexpr int kBarProduct = 0;
inline constexpr int kBarExpand = 1;

// Sizes of the big keyboard (big_keyboard_size 0..2), before scaling.
struct BigKeyboardSize {
  int width;
  int height;
  int wide_key;  // mkey0
};
BigKeyboardSize big_keyboard_size(int size);

// Fills the slots of the small keyboard for the page skna (outside 1..4:
// the letters page) and sets the window size. Every slot is cleared first,
// so a slot of another page never answers.
void setkeyrect();
// The same for the big keyboard (page outside 1..5: letters) in the size
// big_keyboard_size (the settings page keeps the size of the page shown
// before it), or for the collapsed bar when bigkeybz is 2.
void setkeyrect1();

// Key slot + 1 under the window point, 0 for none. Points on a slot's
// border are outside it.
int getlms2(int x, int y);
// The big keyboard's tab slot 7..12 under the point; 13 when none.
int getlms7(int x, int y);

// 1 when the status window and the soft keyboard overlap (touching edges
// count), else 0.
int iswin1towin5();

// ---- Placement -----------------------------------------------------------------------

// Whether the keyboard is to be shown: the radical keyboard, the
// double-Pinyin layout keyboard, the big keyboard or its bar, or a
// symbol-type page.
bool softkey_wanted();

// The part of the screen the keyboard is placed in: the whole screen, or
// with two monitors the one of the status bar (or of the caret, when that
// lies elsewhere); and the margins the dock asks for.
struct SoftKeyArea {
  int origin_x = 0;
  int width = 0;
  int height = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
};
SoftKeyArea softkey_area();

// Measures the keyboard font (the panels' line height qvcdH follows it),
// decides whether the keyboard is shown, lays it out and places it at
// (skwzx, skwzy). 1 when it is to be shown, 0 when not. `data` is unused.
int MoveSKWindow(char* data);

// ---- Dragging (the big keyboard) -------------------------------------------------------

// Steps below these are ignored: the pointer within 3 pixels across and 3
// down of where the drag was armed, or less than 11 ms after the last step.
inline constexpr int kDragDeadX = 3;
inline constexpr int kDragDeadY = 4;
inline constexpr long kDragMinGapMs = 11;

// The window position one drag step leads to, kept on the screen and clear
// of the dock; false (nothing changes but the clock's wrap) when the step
// is too small or too soon. Sets cktime0 on a step.
bool drag_target(int pointer_x, int pointer_y, long time, POINT* to);
// One drag step: moves, maps and raises window5. 1 when it moved.
int movekey(int x, int y, long time);

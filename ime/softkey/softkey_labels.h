// What each key of the soft keyboard shows: the small keyboard's tab names,
// the input-mode name, and the label, picture or hint of every slot of the
// big keyboard. Labels are GB text (the text routines draw them, in
// traditional characters when that output is on).
#pragma once

#include <string>

// Selectors of a key's text (showkey): 0 a centred label; 16 and 27 the
// two position arrows; 4..46 a letter key with its double-Pinyin hint
// (35..37: "，" "。" "、"); 100..146 the key character of position
// selector - 106 in the corner of a symbol key.
inline constexpr int kTextLabel = 0;
inline constexpr int kTextUpDown = 16;
inline constexpr int kTextLeftRight = 27;
inline constexpr int kTextCorner = 100;

// Big-key pictures (the big-key image table, 1..10).
enum BigKeyPicture : int {
  kPictureToSmall = 1,
  kPictureProduct = 2,
  kPicturePageBack = 3,
  kPicturePageForward = 4,
  kPictureShiftOff = 5,
  kPictureShiftOn = 6,
  kPictureCollapse = 7,
  kPictureExpand = 8,
  kPictureMove = 9,
  kPictureWideKey = 10,
};

// The GB form of a label literal written in UTF-8, converted once (keyed by
// the literal's address: pass string literals only).
const std::string& gb_label(const char* utf8);

// The input-mode name: "五笔" in Wubi, "快拼" in double Pinyin, else "拼音".
std::string wbpyzh();
// The small keyboard's tab 0..5: "←", the mode name, "短文", "符号",
// "表情", "→"; empty for any other.
std::string getskname(int tab);

// What a big-keyboard slot shows.
struct BigKeyFace {
  enum Kind {
    kNothing,   // not drawn
    kLabel,     // `label` on the key face
    kTab,       // `label`; value 0 the tab of the page shown, 1 another
    kPicture,   // picture `value` of the big-key table
    kHint,      // a letter key drawn by the hint selector `value`
    kSymbol,    // symbol or emoji position `value` (the small keyboard's slot numbering, 6..45)
  };
  Kind kind = kNothing;
  std::string label;
  int value = 0;
};
// The face of `slot` on the big keyboard in the current page, mode and
// Shift and English state; `block` gives the key character row.
BigKeyFace getjpstr(int slot, const char* block);

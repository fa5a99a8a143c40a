/*
 * Decides what the soft keyboard's tabs and the big keyboard's keys show and returns it as data;
 * nothing is drawn here. getjpstr answers the fixed keys from a switch and hands the three letter
 * rows to letter_key. Both read the page, input mode, Shift and typing state from globals at the
 * moment of the call, so a face goes stale once one of these changes. Chinese labels pass through
 * gb_label, which keeps the converted text.
 */
#include "ime/softkey/softkey_labels.h"

#include <map>

#include "common/common.h"
#include "ime/engine/shared_state.h"           // lxhzzs
#include "ime/service/key_service_commands.h"  // bigkeycn
#include "ime/softkey/softkey_layout.h"
#include "ime/engine/softkey_pages.h"

namespace {

const std::string& gb(const char* utf8) { return gb_label(utf8); }

bool typing_or_predicting() { return lumo.key_count > 0 || lxhzzs > 0; }

// The key character of a row position as a label; a letter is shown in
// upper case while the big keyboard's Shift is on.
std::string key_character_label(const char* block, int position) {
  char c = softkey_key_character(block, position);
  // A zero byte gives an empty label, not a one-byte string holding NUL.
  if (c == 0) return {};
  // "q" becomes "Q"; digits and marks such as ";" stay as they are.
  if (bigkeysh == 1 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return std::string(1, c);
}

BigKeyFace label(const std::string& text) { return BigKeyFace{BigKeyFace::kLabel, text, 0}; }
BigKeyFace picture(int n) { return BigKeyFace{BigKeyFace::kPicture, {}, n}; }
BigKeyFace hint(int selector) { return BigKeyFace{BigKeyFace::kHint, {}, selector}; }

// A letter key of rows 1 to 3 (slots 13..22, 25..34, 37..46).
BigKeyFace letter_key(int slot, const char* block) {
  // Rows 0..2 type the key positions 10.., 20.. and 30.. and, on the symbol
  // pages, show the symbols of the small keyboard's slots 6.., 16.., 26...
  const int row = slot <= 22 ? 0 : (slot <= 34 ? 1 : 2);
  // Two edge keys lie between one letter row and the next, so two more are taken off per row: slot
  // 25 gives 25 - 3 - 2 = 20, slot 46 gives 46 - 3 - 4 = 39.
  const int position = slot - 3 - 2 * row;
  // One more is taken off per row, which steps over 16 and 27, the selectors of the position
  // arrows: slot 22 gives 15 and slot 25 gives 17; slot 34 gives 26 and slot 37 gives 28.
  const int selector = slot - 7 - row;
  // Tested first, so mode and Shift do not matter off the letters page. Slot 13 becomes symbol 6,
  // slot 46 symbol 35.
  if (skna != kPageLetters) return BigKeyFace{BigKeyFace::kSymbol, {}, position - 4};
  if (szsj1.english_mode == 1 || bigkeycn == 1 || bigkeysh == 1) return label(key_character_label(block, position));
  // Wubi and full Pinyin have no hints: the letters, and "，" "。" "、" at the end.
  const bool letters_only = wbpyzhbz == 1 || wbpyzhbz == 2;
  // While keys are typed the last key shows its own character in place of "、".
  if (slot == 46 && wbpyzhbz != 2 && lumo.key_count > 0) return label(key_character_label(block, position));
  // Slots 44 to 46 go on to hints 35 to 37, the punctuation marks.
  if (letters_only && slot <= 43) return label(key_character_label(block, position));
  return hint(selector);
}

}  // namespace

const std::string& gb_label(const char* utf8) {
  // Map nodes do not move, so a returned reference stays valid while later labels are added.
  static std::map<const char*, std::string> converted;
  auto found = converted.find(utf8);
  if (found == converted.end()) found = converted.emplace(utf8, utf8_to_gb(utf8)).first;
  return found->second;
}

std::string wbpyzh() {
  if (szsj1.pinyin_mode == 0) return gb("五笔");
  return szsj1.double_pinyin == 1 ? gb("快拼") : gb("拼音");
}

std::string getskname(int tab) {
  switch (tab) {
    case 0: return gb("←");
    case 1: return wbpyzh();
    case 2: return gb("短文");
    case 3: return gb("符号");
    case 4: return gb("表情");
    case 5: return gb("→");
    default: return {};
  }
}

BigKeyFace getjpstr(int slot, const char* block) {
  const bool letters = skna == kPageLetters;
  const bool lane = letters && typing_or_predicting();
  switch (slot) {
    case kBigTopLeft: return picture(kPicturePageBack);
    case kBigTopRight: return picture(kPicturePageForward);
    case kBigRowTwoLeft: return picture(lane ? kPicturePageBack : kPictureProduct);
    case kBigRowTwoRight: return picture(lane ? kPicturePageForward : kPictureCollapse);
    case kBigFirstTab: return BigKeyFace{BigKeyFace::kTab, wbpyzh(), letters ? 0 : 1};
    case 8: return BigKeyFace{BigKeyFace::kTab, gb("短文"), skna == kPageShortTexts ? 0 : 1};
    case 9: return BigKeyFace{BigKeyFace::kTab, gb("符号"), skna == kPageSymbols ? 0 : 1};
    case 10: return BigKeyFace{BigKeyFace::kTab, gb("表情"), skna == kPageEmoji ? 0 : 1};
    case kBigLastTab: return BigKeyFace{BigKeyFace::kTab, gb("设置"), skna == kPageSettings ? 0 : 1};
    case kBigEsc: return label("Esc");
    case kBigBackSpace: return label(gb("\u3000←回删"));
    case kBigTab: return label("Tab");
    case kBigEnter: return label("Enter");
    case kBigShift: return picture(bigkeysh == 1 ? kPictureShiftOn : kPictureShiftOff);
    case kBigToSmallKeyboard: return picture(kPictureToSmall);
    case kBigLanguage: return label(szsj1.english_mode == 1 || bigkeycn == 1 ? gb("英文") : gb("中文"));
    // An empty face is kNothing: off the letters page this area belongs to other slots and must
    // not be painted over.
    case kBigOpenBracket: return letters ? label("[") : BigKeyFace{};
    case kBigCloseBracket: return letters ? label("]") : BigKeyFace{};
    case kBigSpace: return label(gb("空\u3000\u3000格"));
    case kBigMove: return picture(kPictureMove);
    case kBigPositionLeftRight: return letters ? hint(kTextLeftRight) : BigKeyFace{};
    case kBigPositionUpDown: return letters ? hint(kTextUpDown) : BigKeyFace{};
    default: break;
  }
  if ((slot >= 13 && slot <= 22) || (slot >= 25 && slot <= 34) || (slot >= 37 && slot <= 46)) {
    return letter_key(slot, block);
  }
  // The end slot is left out: it fills the rest of the row and shows nothing.
  if (slot >= kBigSymbolRowFour && slot < kBigSymbolRowFourEnd && (skna == kPageSymbols || skna == kPageEmoji)) {
    return BigKeyFace{BigKeyFace::kSymbol, {}, slot - 24};
  }
  return BigKeyFace{};
}

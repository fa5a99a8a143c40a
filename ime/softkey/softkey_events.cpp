// The soft keyboard's X events: clicks on its keys, tabs and lanes, the
// drag of the big keyboard, the switch between the forms, and the repaint
// of a pressed and released key.
#include <X11/Xlib.h>

#include "common/common.h"
#include "ime/display/x_display.h"
#include "ime/engine/engine.h"                 // lumokey0
#include "ime/engine/shared_state.h"          // lxhzzs
#include "ime/engine/system_keys.h"            // krset, setlumo1
#include "ime/display/key_simulation.h"          // simulate_key
#include "ime/engine/window_seam.h"            // windowxs
#include "ime/service/key_service_commands.h"  // bigkeycn
#include "ime/softkey/softkey_lanes.h"
#include "ime/softkey/softkey_layout.h"
#include "ime/engine/softkey_pages.h"
#include "ime/softkey/softkey_settings_page.h"
#include "ime/softkey/softkey_window.h"
#include "ime/threads/outside_block.h"

namespace {

constexpr int kBackSpace = 8;
constexpr int kTabKey = 9;
constexpr int kReturn = 13;
constexpr int kSpace = 32;
// The key the click types so that the key path emits what the click stored.
constexpr int kDummyKey = 'a';

// Symbol entries from this offset of the soft-keyboard region on are UTF-16
// code units, typed as their key character instead of the dummy key.
constexpr int kSymbolSlotOffsetBase = 138;

bool typing() { return lumo.key_count > 0; }
bool predicting() { return lxhzzs > 0; }
bool pending_prediction() { return lumo.pred_tail[0] != '\0'; }

void clear_press() {
  skdown = 0;
  skdown1 = 0;
  skdown2 = 0;
}

void record_press(int slot) {
  skdown = slot + 1;
  skdown1 = slot;
  skdown2 = slot;
}

void set_key(int key) {
  sokey0 = key;
  skjp = static_cast<std::uint8_t>(key);
}

// The position setting: "↑"/"↓" swaps top and bottom (1 <-> 2, 3 <-> 4),
// "←"/"→" swaps the corner and the centre (1 <-> 4, 2 <-> 3).
std::uint8_t position_up_down(std::uint8_t p) {
  if (p > 2) return p == 4 ? 3 : 4;
  return p == 2 ? 1 : 2;
}
std::uint8_t position_left_right(std::uint8_t p) {
  switch (p) {
    case 1: return 4;
    case 4: return 1;
    case 2: return 3;
    case 3: return 2;
    default: return 1;
  }
}

void change_position(std::uint8_t (*step)(std::uint8_t)) {
  szsj1.softkey_position = step(szsj1.softkey_position);
  szsj1.state_marker = kMarkerChanged;
  writeszsj0(0);
}

int key_at(const char* block, int position) {
  return static_cast<unsigned char>(softkey_key_character(block, position));
}

// The symbol of a symbol-page key: stored for the dummy key while it is GB
// text, else typed as the key's own character.
void symbol_click(int slot, char* data) {
  int page = szsj1.softkey_symbol_page;
  if (page < 1 || page > kSymbolPageCount) page = 1;
  const int position = slot - kSlotFirstKey;
  const int offset = 80 * page + 2 * (slot + 1) + kSymbolSlotOffsetBase;
  if (offset < static_cast<int>(kSoftKeyUnicodeFrom)) {
    const std::uint16_t entry = symbol_entry(data, page, position);
    if (hzcbuf) {
      char* stored = hzcbuf + kSoftKeySymbolAt;
      stored[0] = static_cast<char>(entry & 0xFF);
      stored[1] = static_cast<char>(entry >> 8);
      stored[2] = stored[3] = '\0';
    }
    skeyout = 8;
    set_key(kDummyKey);
    return;
  }
  skeyout = 0;
  set_key(key_at(data, position));
}

// The small keyboard's tab t (1..4).
bool small_tab_click(int tab) {
  // A tab is no key: its press is never redrawn, so it must not leave a
  // press behind that keeps the next paints to a single key.
  skdown1 = skdown2 = 0;
  if (tab == skna) {
    inkeybz = kSmallTabOfPageShown;
    return false;
  }
  skna = tab;
  if (tab >= kPageShortTexts) {
    skbz = 1;
    return true;
  }
  // The letters page is no symbol-type page: the key path must take its
  // keys as letters. It stays up as the double-Pinyin layout keyboard.
  skbz = 0;
  if (szsj1.pinyin_mode == 1 && szsj1.double_pinyin == 1) return true;
  skbz0 = 0;
  clear_press();
  if (display && window5) XUnmapWindow(display, window5);
  krset();
  return false;
}

// ---- Big keyboard ---------------------------------------------------------------------

void step_page_or_group(int slot) {
  const bool forward = slot == kBigTopRight;
  if (skna >= kPageShortTexts && skna <= kPageEmoji) {
    adddelfuhym(forward ? 1 : 0);
  } else if (skna == kPageLetters && !typing()) {
    if (pending_prediction()) {
      lumo.pred_tail[0] = '\0';
    } else {
      fhlsj = forward ? (fhlsj >= 3 ? 0 : fhlsj + 1) : (fhlsj <= 0 ? 3 : fhlsj - 1);
    }
  }
}

void leave_shift() { bigkeysh = 0; }

// The tabs 8..11: short texts, symbols, emoji, settings.
void big_tab_click(int slot) {
  const int page = slot - kBigFirstTab + 1;
  const bool shown = skna == page;
  skna = page;
  leave_shift();
  if (page == kPageSettings) {
    skbz = 0;
    skk3 = (kSettingsPageMark << 16) + szsj1.big_keyboard_font_px;
  } else {
    skbz = 1;
  }
  if (shown) inkeybz = (page == kPageShortTexts || page == kPageSettings) ? kTabOfPageShown : kKeyWentThrough;
}

void mode_tab_click(char* data) {
  if ((skk3 >> 16) == kSettingsPageMark && (skk3 & 0xFF) != szsj1.big_keyboard_font_px) lmsetfont(7);
  const bool shown = skna == kPageLetters;
  wbpyzh0(data);
  krset();
  skna = kPageLetters;
  skbz = 0;
  if (shown) inkeybz = kTabOfPageShown;
}

void language_click() {
  krset();
  skna = kPageLetters;
  if (bigkeycn + 1 < 2) {
    bigkeycn = 1;
    szsj1.english_mode = 1;
  } else {
    szsj1.english_mode = 0;
    bigkeycn = 0;
    bigkeysh = 0;
  }
}

// A letters-page key of the big keyboard that is neither a lane nor a tab.
bool big_letters_click(int slot, int x, int y) {
  switch (slot) {
    case kBigMove:
      sbydbz = 1;
      pyskwzx = x;
      pyskwzy = y;
      return true;
    case kBigShift:
      krset();
      skna = kPageLetters;
      bigkeysh = bigkeysh == 1 ? 0 : 1;
      return true;
    case kBigLanguage:
      language_click();
      return true;
    case kBigOpenBracket:
      set_key('[');
      return false;
    case kBigCloseBracket:
      set_key(']');
      return false;
    case kBigPositionUpDown:
      skk2 = 0;
      change_position(position_up_down);
      return true;
    case kBigPositionLeftRight:
      skk2 = 0;
      change_position(position_left_right);
      return true;
    default:
      return false;
  }
}

bool is_big_letters_action(int slot) {
  return slot == kBigMove || slot == kBigShift || slot == kBigLanguage || slot == kBigOpenBracket ||
         slot == kBigCloseBracket || slot == kBigPositionUpDown || slot == kBigPositionLeftRight;
}

bool bar_click(int slot) {
  if (slot != kBarExpand) return false;
  bigkeybz = kBigKeyboard;
  skna = kPageLetters;
  skk2 = 0;
  return true;
}

int event_button(const XEvent& e) { return static_cast<int>(e.xbutton.button); }
bool is_wheel(const XEvent& e) { return event_button(e) == Button4 || event_button(e) == Button5; }

void button_press(const XEvent& e) {
  if (event_button(e) != Button1) return;
  sokey0 = 0;
  {
    // Programs a click starts (the settings page's buttons) start after
    // the block is let go.
    OutsideBlock outside;
    // Waits for the block: a click is never lost to a key in progress.
    DataBlockLock block(kCallerSoftKeyboard);
    if (!block) {
      log_error("soft keyboard: click dropped, no data block");
      return;
    }
    // The key path resets the page kind under the block.
    if (skna < kPageLetters || skna > kPageSettings) skna = kPageLetters;
    skdown1 = 0;
    bool wanted = false;
    if (big_form()) {
      wanted = ButtonPress_SK1(e.xbutton.x, e.xbutton.y, block.get());
    } else {
      if (skna > kPageEmoji) skna = kPageLetters;
      wanted = ButtonPress_SK(e.xbutton.x, e.xbutton.y, block.get());
    }
    if (skdown1 >= 1) bsoftbz = 1;
    if (wanted) PaintSKWindow(block.get());
  }
  // Typed only once the block is free again: the key comes back through
  // the key service, which needs it.
  if (sokey0 > 0) {
    type_soft_key(sokey0);
    sokey0 = 0;
  }
}

// Every release ends the press: a press left standing would keep each later
// paint to the one pressed key. Only an armed drag outlives a release off
// the keys (the keyboard follows the pointer until a release over a key).
void button_release(const XEvent& e) {
  // The hit test reads the key count, which the key entry writes.
  DataBlockLock block(kCallerSoftKeyboard);
  if (!block) {
    log_error("soft keyboard: release dropped, no data block");
    return;
  }
  const bool over_key = getlms2(e.xbutton.x, e.xbutton.y) > kSlotFirstKey;
  if (sbydbz == 1) {
    if (over_key) {
      movekey(e.xbutton.x, e.xbutton.y, static_cast<long>(e.xbutton.time));
      sbydbz = 0;
    }
  } else if (bsoftbz == 1 || (over_key && !big_form())) {
    skdown = 0;
    skdown1 = kReleasedKey;
    PaintSKWindow(block.get());
  }
  skdown = 0;
  skdown1 = 0;
  skdown2 = 0;
  bsoftbz = 0;
}

}  // namespace

void type_soft_key(int key) { simulate_key(key); }

int getkeycode(const char* block, int slot) {
  int key = 0;
  if (slot >= 6 && slot <= 15) key = key_at(block, slot + 4);
  if (slot >= 17 && slot <= 26) key = key_at(block, slot + 3);
  if (slot >= 28 && slot <= 37) key = key_at(block, slot + 2);
  set_key(key);
  return key;
}

int getkeycode1(const char* block, int slot) {
  int key = 0;
  if (slot == kBigBackSpace) key = kBackSpace;
  else if (slot == kBigTab) key = kTabKey;
  else if (slot == kBigEnter) key = kReturn;
  else if (slot == kBigSpace) key = kSpace;
  else if (slot >= 13 && slot <= 22) key = key_at(block, slot - 3);
  else if (slot >= 25 && slot <= 34) key = key_at(block, slot - 5);
  else if (slot >= 37 && slot <= 46) key = key_at(block, slot - 7);
  set_key(key);
  return key;
}

int getkeycode2(const char* block, int slot) {
  int key = 0;
  if (slot == kBigBackSpace) key = kBackSpace;
  else if (slot == kBigTab) key = kTabKey;
  else if (slot == kBigEnter) key = kReturn;
  else if (slot >= 13 && slot <= 22) key = key_at(block, slot - 13);
  else if (slot >= 25 && slot <= 34) key = key_at(block, slot - 15);
  else if (slot >= 37 && slot <= 46) key = key_at(block, slot - 17);
  else if (slot >= kBigSymbolRowFour && slot < kBigSymbolRowFourEnd) key = key_at(block, slot - 30);
  set_key(key);
  return key;
}

int procwindow5(XEvent* event) {
  if (!event) return 0;
  switch (event->type) {
    case ButtonPress:
      if (is_wheel(*event)) return 0;
      button_press(*event);
      return 1;
    case ButtonRelease:
      if (is_wheel(*event)) return 0;
      button_release(*event);
      return 1;
    case MotionNotify:
      if (sbydbz == 1) movekey(event->xmotion.x, event->xmotion.y, static_cast<long>(event->xmotion.time));
      return 1;
    case Expose: {
      skdown1 = 0;
      skdown2 = 0;
      DataBlockLock block(kCallerSoftKeyboardNoWait);
      if (!block) return 1;  // a repaint may give up; the next one shows the keyboard
      if (skna < kPageLetters || skna > kPageEmoji) skna = kPageLetters;
      PaintSKWindowExposed(block.get());
      return 1;
    }
    default:
      return 0;
  }
}

bool ButtonPress_SK(int x, int y, char* data) {
  const int s = getlms2(x, y) - 1;
  if (s < 0) return false;
  record_press(s);
  if (s == kSlotToBigKeyboard) {
    skk2 = 0;
    bigkeyzh(data);
    return false;
  }
  if (s == kSlotPageBack || s == kSlotPageForward) {
    // The whole page changes: no single key is redrawn.
    skdown1 = skdown2 = 0;
    adddelfuhym(s == kSlotPageForward ? 1 : 0);
    return true;
  }
  if (s < kSlotFirstKey) return small_tab_click(s);
  if (skna == kPageLetters) {
    if (s == kSlotPositionUpDown || s == kSlotPositionLeftRight) {
      clear_press();
      change_position(s == kSlotPositionUpDown ? position_up_down : position_left_right);
      return true;
    }
    getkeycode(data, s);
    return true;
  }
  if (skna == kPageShortTexts) {
    clear_press();
    set_key(kSpace);
    return false;
  }
  if (skna == kPageEmoji) {
    set_key(key_at(data, s - kSlotFirstKey));
    return false;
  }
  symbol_click(s, data);
  return false;
}

bool ButtonPress_SK1(int x, int y, char* data) {
  int s = getlms2(x, y) - 1;
  if (bigkeybz == kCollapsedBar) return bar_click(s);
  const bool letters = skna == kPageLetters;
  if (s == kBigRowTwoMiddle && (!letters || (!typing() && !predicting()))) {
    const int tab = getlms7(x, y);
    if (tab < kBigFirstTab || tab > kBigLastTab) return false;
    s = tab;
  }
  if (s < 0) return false;
  skdown1 = skdown2 = 0;
  if (s == kBigTopBar && letters && typing()) s = kBigTopLane;

  if (skna == kPageSettings && s >= kSettingsSmall && s <= kSettingsKeyColour) {
    settings_page_click(s, x, data);
    return true;
  }
  switch (s) {
    case kBigTopLane:
      if (getfhsc(x, y, data) > 0) {
        skoutbz = 5;
        set_key(kDummyKey);
      }
      return false;
    case kBigTopLeft:
    case kBigTopRight:
      step_page_or_group(s);
      return true;
    case kBigRowTwoLeft:
    case kBigRowTwoRight:
      if (typing()) {
        lumokey0(s == kBigRowTwoLeft ? '-' : '=', data);
      } else if (predicting()) {
        krset();
        skna = kPageLetters;
      } else if (s == kBigRowTwoRight) {
        bigkeybz = kCollapsedBar;
        skna = kPageLetters;
        skk2 = 0;
      }
      lxhzzs = 0;
      return true;
    case kBigRowTwoMiddle: {
      const int k = gethxcz(x, y);
      if (typing()) {
        if (k <= 9) set_key(k < 9 ? '1' + k : '0');
      } else if (k > 0) {
        skoutbz = 5;
        set_key(kDummyKey);
      }
      return false;
    }
    case kBigFirstTab:
      mode_tab_click(data);
      return true;
    case 8:
    case 9:
    case 10:
    case kBigLastTab:
      big_tab_click(s);
      return true;
    default:
      break;
  }
  if (letters && s == kBigToSmallKeyboard) {
    skk2 = 0;
    bigkeyzh(data);
    return false;
  }
  if (letters && is_big_letters_action(s)) return big_letters_click(s, x, y);
  if (s == kBigEsc) {
    if (skna == kPageShortTexts) {
      set_key(kSpace);
      return false;
    }
    krset();
    skna = kPageLetters;
    return true;
  }
  if (s <= kBigLastTab) return false;
  record_press(s);
  if (letters) {
    lxhzzs = 0;
    getkeycode1(data, s);
  } else if (skna == kPageSymbols || skna == kPageEmoji) {
    getkeycode2(data, s);
  }
  return true;
}

void bigkeyzh(char* data) {
  skk2 = 0;
  bigkeybz = bigkeybz + 1 > kBigKeyboard ? kSmallKeyboard : bigkeybz + 1;
  szsj1.big_keyboard = static_cast<std::uint8_t>(bigkeybz);
  szsj1.softkey_position = 1;
  bigkeycn = 0;
  bigkeysh = 0;
  szsj1.english_mode = 0;
  clear_press();
  bsoftbz = 0;
  skna = kPageLetters;
  skbz = 0;
  if (data) readbmpczwj(data);
  mark_settings_changed();
  writeszsj0(0);
  windowxs();
}

void wbpyzh0(char* data) {
  if (skna != kPageLetters || szsj1.english_mode == 1 || bigkeysh == 1) {
    skna = kPageLetters;
    bigkeycn = 0;
    bigkeysh = 0;
    szsj1.english_mode = 0;
    return;
  }
  wbpyzhbz = wbpyzhbz + 1 > 2 ? 0 : wbpyzhbz + 1;
  szsj1.pinyin_mode = wbpyzhbz == 2 ? 0 : 1;
  szsj1.double_pinyin = wbpyzhbz == 0 ? 1 : 0;
  setlumo1();
  mark_settings_changed();
  writeszsj();
  readlmbmpbz = 0;
  if (data) readbmpczwj(data);
}

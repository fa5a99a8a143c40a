#include "addons/shared/key_classifier.h"

#include <cstdio>
#include <exception>

#include "addons/shared/addon_state.h"
#include "addons/shared/key_client.h"
#include "common/debuglog.h"

namespace addon {

namespace {

bool is_shift(std::uint32_t key) { return key == keysym::kShiftL || key == keysym::kShiftR; }
bool is_control(std::uint32_t key) { return key == keysym::kControlL || key == keysym::kControlR; }
bool is_capital(std::uint32_t key) { return key >= 'A' && key <= 'Z'; }
bool is_printable_but_capital(std::uint32_t key) {
  return (key >= 0x20 && key <= 0x40) || (key >= 0x5B && key <= 0x7E);
}

bool is_editing_key(std::uint32_t key) {
  switch (key) {
    case keysym::kBackSpace:
    case keysym::kReturn:
    case keysym::kEscape:
    case keysym::kKpEnter:
    case keysym::kKpDelete:
    case keysym::kDelete:
      return true;
    default:
      return false;
  }
}

bool is_paging_key(std::uint32_t key) {
  switch (key) {
    case keysym::kLeft:
    case keysym::kRight:
    case keysym::kPageUp:
    case keysym::kPageDown:
    case keysym::kKpLeft:
    case keysym::kKpRight:
    case keysym::kKpPageUp:
    case keysym::kKpPageDown:
      return true;
    default:
      return false;
  }
}

void commit_char(char c) { outstrbuf0.assign(1, c); }

// The big keyboard in its English or upper-case state types letters itself.
// Returns true with `result` set when the rule decided the key.
bool big_key_rule(std::uint32_t key, int& result) {
  const bool english_or_upper = bigkeycn == 1 || bigkeysh == 1;
  if (!(bigkeybz == 1 && skna == 1 && english_or_upper) || skoutbz == 5) return false;
  if (bigkeysh == 1 && key >= 'a' && key <= 'z') {
    commit_char(static_cast<char>(key - 'a' + 'A'));
    result = kConsumed;
    return true;
  }
  if (bigkeysh == 1 && key == ';') {
    commit_char(';');
    result = kConsumed;
    return true;
  }
  if (key < 256) {
    result = kPassOn;
    return true;
  }
  return false;
}

std::uint32_t caps_lock_rule(std::uint32_t key) {
  if (!is_capital(key)) return key;
  const bool symbol_page_with_caps = capslockbz == 2 && skbz == 1 && skna > 2;
  const bool big_key_chinese = capslockbz != 2 && bigkeybz == 1 && skna == 1 && bigkeycn == 0 && bigkeysh == 0;
  return symbol_page_with_caps || big_key_chinese ? key - 'A' + 'a' : key;
}

// Under Caps Lock the key that the soft keyboard types through XTest after
// a click (the dummy "a", or a symbol key's own letter) comes back as a
// capital. Capitals are otherwise not sent, and the application would get
// the letter instead of the text the click stored: such a capital goes to
// the process, lowered by the Caps Lock rule, or as it is for a lane pick,
// whose stored text the process emits for "A" as for "a".
bool soft_keyboard_capital(std::uint32_t key) {
  return is_capital(key) && (caps_lock_rule(key) != key || skoutbz == 5);
}

}  // namespace

bool isSyskey0(std::uint32_t key) {
  kkey2 = 0;
  if (key >= 'A' && key <= 'I' && shiftkeybz == 1 && szbz10 == 1 && inkey > 0) {
    shiftkeybz = 0;  // the Shift release will not count as a tap
    return true;
  }
  if ((key == keysym::kF11 || key == keysym::kF12) && shiftkeybz > 0) {
    shiftkeybz = 2;
    return true;
  }
  if (key == ' ' && shiftkeybz > 0) {
    shiftkeybz = 2;
    kkey2 = 32;
    return true;
  }

  if (!is_shift(key) && shiftkeybz > 0) shiftkeybz = 2;
  if (is_shift(key)) {
    if (ctrlkeybz > 0) {
      shiftkeybz = ctrlkeybz = 0;
    } else {
      shiftkeybz = 1;
    }
    return false;
  }
  if (ctrlkeybz > 0 && !is_control(key)) ctrlkeybz = 2;
  if (is_control(key)) {
    if (shiftkeybz > 0) {
      shiftkeybz = ctrlkeybz = 0;
    } else {
      ctrlkeybz = 1;
    }
    return false;
  }
  if (szsj20 == 1) return false;

  if (is_printable_but_capital(key)) return true;
  if (is_editing_key(key)) return inkey > 0;
  if (is_paging_key(key)) return inkey > 0 || skbz == 1 || sfhbz == 1;
  return false;
}

int qvkey(std::uint32_t key) {
  lumokey(static_cast<std::uint16_t>(key));
  return kConsumed;
}

int lmDoInput(std::uint32_t key) {
  state_request(key == keysym::kCapsLock);
  bool send = isSyskey0(key);
  if (!send && szsj20 != 1 && shiftkeybz != 2 && soft_keyboard_capital(key)) send = true;
  if (send && shiftkeybz != 2) {
    int result = kPassOn;
    if (big_key_rule(key, result)) return result;
    key = caps_lock_rule(key);
  }
  outstrbuf0.clear();

  if (send) {
    try {
      qvkey(key);
    } catch (...) {
      char line[40];
      std::snprintf(line, sizeof line, "try-qvkey--key=%x", static_cast<unsigned>(key));
      wlmdbg(line);
    }
    kkey2 = 0;
    return kConsumed;
  }
  if (szsj20 != 1 && shiftkeybz == 2 && is_capital(key)) {
    commit_char(static_cast<char>(key));
    return kConsumed;
  }
  return kPassOn;
}

int DoReleaseInput(std::uint32_t key) {
  if (is_control(key)) {
    if (ctrlkeybz == 1) {
      ctrlkeybz = 0;
      qvkey(key);
      return kPassOn;
    }
    ctrlkeybz = 0;
  }
  if (is_shift(key)) {
    if (shiftkeybz == 1) {
      shiftkeybz = 0;
      qvkey(key);
      return kConsumed;
    }
    shiftkeybz = 0;
  }
  if (key >= '0' && key <= '9' && (xsd1 == 3 || xsd1 == 5) && szsj23 == 1 && szsj25 == 0) {
    simulate_key0(static_cast<std::uint16_t>(key));
  }
  return kPassOn;
}

}  // namespace addon

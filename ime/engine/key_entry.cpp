#include "ime/engine/key_entry.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "ime/engine/composition.h"
#include "ime/engine/freeform/freeform.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/window_seam.h"

namespace {

// Where the soft keyboard and the short-text Space leave a long short text.
constexpr std::size_t kLongShortTextAt = 200;
constexpr std::size_t kLongShortTextMax = 1000;

enum SoftKeyOutput : int {
  kSoftKeyLongShortText = 9,
  kSoftKeyEmoji = 10,
};

long long last_shift_tap_ms = 0;

// Converts GB text to traditional characters in place when that output is
// on; the tables live in the block's jianfan region.
void to_traditional(char* text, std::size_t size, char* block) {
  if (big5bz <= 0 || !block) return;
  const char* region = block + lmmem0.jianfan_off;
  lmrbig55(text, size, reinterpret_cast<const unsigned char*>(region + kJianfanCodeTableOffset),
           region + kJianfanRulesOffset);
}

void gb_reply(const char* gb) {
  ugbtoutf8(gb, outstrbuf0, std::strlen(gb), kOutstrbufSize);
}

void forget_soft_keyboard_text() {
  lumo.out_text[0] = '\0';
  dw1 = 0;
  lumo.key_count = 0;
  lumo.keys[0] = '\0';
}

// Shift tap: hides a shown soft keyboard, else toggles English mode; two
// taps in quick succession also bring up the symbol keyboard.
void shift_tap(char* block) {
  if (skbz == 1) {
    skbz = 0;
    skna = 1;
    skbz0 = 0;
    return;
  }
  bigkeysh = 0;
  setlmsy(block);
  const long long now = timestamp();
  const long long since = now - last_shift_tap_ms;
  if (since > 0 && since <= kDoubleShiftTapMs) {
    skbz = 1;
    skna = 3;
    skbz0 = 0;
    skdown = 0;
  }
  last_shift_tap_ms = now;
  readbmpczwj(block);
  windowxs();
}

void run_system_key_action(char* block) {
  switch (sokey) {
    case kSysModeSwitch:
      setlmpy(1, block);
      bigkeysh = 0;
      break;
    case kSysEnglishTap:
      shift_tap(block);
      break;
    case kSysProfileF11:
    case kSysProfileF12:
      setf11f12(sokey, block);
      break;
    default:
      break;
  }
  if (sokey != kSysNone) outstrbuf0[0] = '\0';
}

// Shift+Space: toggles full width; nothing is committed.
void toggle_full_width(char* block) {
  kkey2 = 0;
  szsj1.full_width = szsj1.full_width >= 1 ? 0 : 1;
  readbmpczwj(block);
}

// The engines ran; ask for the housekeeping check and a repaint.
void finish_key() {
  getpth1zt();
  windowxs();
  kkey3 = 0;
}

// The system-key action, the first-key reload and the dispatcher.
void run_engines(std::uint16_t code, char* block) {
  run_system_key_action(block);

  if (qvsrfstbz1 == 0) {
    qvsrfstbz1 = 1;
    readbmpczwj(block);
  }

  if (code != 0) {
    outstrbuf0[0] = '\0';
    inkeybz = 1;
    const std::int64_t keys_before = lumo.key_count;
    lumokey0(code, block);
    note_composition(keys_before);
    if (lumo.out_text[0] != '\0') make_reply_text(block);
  }
  sokey = kSysNone;
  skeyout = 0;
}

}  // namespace

void reset_shift_tap_clock() { last_shift_tap_ms = 0; }

void make_reply_text(char* block) {
  if (skeyout == kSoftKeyEmoji) {
    bounded_copy(outstrbuf0, kOutstrbufSize, lumo.out_text);
    forget_soft_keyboard_text();
    return;
  }
  if (skeyout == kSoftKeyLongShortText) {
    std::string text;
    if (hzcbuf) {
      const char* at = hzcbuf + kLongShortTextAt;
      text.assign(at, strnlen(at, kLongShortTextMax));
      text.resize(cut_on_char_boundary(text, kLongShortTextMax));
    }
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    to_traditional(buffer.data(), buffer.size(), block);
    gb_reply(buffer.data());
    forget_soft_keyboard_text();
    return;
  }
  to_traditional(lumo.out_text, sizeof lumo.out_text, block);
  gb_reply(lumo.out_text);
}

void lumokey(std::uint16_t key) {
  // The whole key runs under the data block: the engines work in it, and the
  // key state they share with the windows changes only while no repaint
  // reads it. The wait has no time-out, so a key is never lost to a repaint
  // or to any other holder; only a block that cannot be mapped drops it.
  DataBlockLock lock(kCallerKeyEntry);
  if (!lock) {
    log_error("key " + std::to_string(key) + " dropped: no data block");
    return;
  }
  char* block = lock.get();

  outstrbuf0[0] = '\0';
  fywbbz = 0;
  if (szsj1.free_form_wubi == 1 && szsj1.pinyin_mode == 0) {
    if (lumo.key_count <= 1) pyxgkey1 = 0;
    fywbbz = 1;
  }

  if (key == ' ' && kkey2 == ' ') {
    toggle_full_width(block);
    finish_key();
    return;
  }

  const std::uint16_t code = issyskey(key);
  if (code != 0 || (sokey != kSysNone && sokey != kSysNavigation)) run_engines(code, block);
  finish_key();
}

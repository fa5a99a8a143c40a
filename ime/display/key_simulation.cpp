#include "ime/display/key_simulation.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <atomic>
#include <memory>

#include "common/debuglog.h"
#include "ime/engine/candidate_list.h"  // bigkeybz
#include "ime/engine/composition.h"     // skna
#include "ime/engine/engine.h"          // lumokey
#include "ime/engine/window_seam.h"
#include "ime/service/key_service_commands.h"  // iscapslock

namespace {

constexpr useconds_t kKeyPauseMicros = 200;
constexpr int kLetterPage = 1;
// iscapslock's mode that answers from the cache when it can.
constexpr int kCapsLockCached = 0;

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

// A key code and whether Shift must be held to reach the keysym on it.
struct Stroke {
  KeyCode code = 0;
  bool shift = false;
};

Stroke stroke_of(Display* d, KeySym keysym) {
  Stroke stroke;
  stroke.code = XKeysymToKeycode(d, keysym);
  if (stroke.code == 0) {
    // A keyboard map may list only the small letter of a letter key.
    KeySym lower = 0;
    KeySym upper = 0;
    XConvertCase(keysym, &lower, &upper);
    if (lower == keysym) return stroke;
    stroke.code = XKeysymToKeycode(d, lower);
    stroke.shift = stroke.code != 0;
    return stroke;
  }
  stroke.shift = XkbKeycodeToKeysym(d, stroke.code, 0, 0) != keysym && XkbKeycodeToKeysym(d, stroke.code, 0, 1) == keysym;
  return stroke;
}

void send(Display* d, KeyCode code, bool press) {
  XTestFakeKeyEvent(d, code, press ? True : False, CurrentTime);
  XSync(d, False);
  ::usleep(kKeyPauseMicros);
}

bool has_test_extension(Display* d) {
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (XTestQueryExtension(d, &event_base, &error_base, &major, &minor)) return true;
  // Said once: every later key would say it again.
  static std::atomic<bool> reported{false};
  if (!reported.exchange(true)) log_error("key simulation: the X server has no test extension; no key is typed");
  return false;
}

bool soft_keyboard_punctuation(int key) { return key == ',' || key == '.' || key == '/'; }

}  // namespace

KeySym simulated_keysym(int key) {
  switch (key) {
    case 8: return XK_BackSpace;
    case 9: return XK_Tab;
    case 13: return XK_Return;
    case 27: return XK_Escape;
    case 32: return XK_space;
    default: return static_cast<KeySym>(key);
  }
}

void rurur_key0(Display* d, int key, int press) {
  if (!d) return;
  const KeyCode code = XKeysymToKeycode(d, simulated_keysym(key));
  if (code == 0) return;
  send(d, code, press != 0);
}

void simulate_key2(Display* d, int key) {
  if (!d) return;
  const Stroke stroke = stroke_of(d, simulated_keysym(key));
  if (stroke.code == 0) return;
  const KeyCode shift = stroke.shift ? XKeysymToKeycode(d, XK_Shift_L) : 0;
  if (shift) send(d, shift, true);
  send(d, stroke.code, true);
  send(d, stroke.code, false);
  if (shift) send(d, shift, false);
}

void simukey_ctrlC0(Display* d) {
  if (!d) return;
  rurur_key0(d, XK_Control_L, 1);
  rurur_key0(d, XK_c, 1);
  rurur_key0(d, XK_c, 0);
  rurur_key0(d, XK_Control_L, 0);
}

int simulate_key0_1(int key) {
  const std::unique_ptr<Display, DisplayCloser> d(XOpenDisplay(nullptr));
  if (!d) return 0;
  // 0 tells only that no connection could be had; a server without the
  // test extension types nothing, like a keysym without a key.
  if (!has_test_extension(d.get())) return 1;
  if (key == kCtrlC) {
    simukey_ctrlC0(d.get());
  } else {
    simulate_key2(d.get(), key);
  }
  return 1;
}

void simulate_key0(int key) { simulate_key0_1(key); }

void simukey_ctrlC() { simulate_key0(kCtrlC); }

void simulate_key(int key) {
  if (bigkeybz == 1) {
    simulate_key0(key);
    return;
  }
  if (skna == kLetterPage && !soft_keyboard_punctuation(key)) {
    if (iscapslock(kCapsLockCached) == 0) {
      lumokey(static_cast<std::uint16_t>(key));
    } else {
      simulate_key0(key);
    }
    return;
  }
  simulate_key0(key);
}

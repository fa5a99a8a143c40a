// Typing single keys into the focused application through the X test
// extension: the digit the add-on asks for (key-service command 5), the
// engines' BackSpace, the soft keyboard's keys.
//
// Every key is typed on a display connection of its own, opened for that
// key and closed afterwards, so any thread may type (the main thread's
// connection sits in XNextEvent). Each press and release is synchronised
// with the server and followed by a pause of 200 µs.
//
// A key is an X keysym or one of the values 8, 9, 13, 27 and 32 (BackSpace,
// Tab, Return, Escape, space), or kCtrlC. A keysym found only on the
// shifted level of its key ('A', '!', '%') is typed with Shift held, so the
// application receives that very character.
#pragma once

#include <X11/Xlib.h>

// Ctrl+C: Control_L down, "c" down, "c" up, Control_L up.
inline constexpr int kCtrlC = 10000;

// The keysym a key value stands for.
KeySym simulated_keysym(int key);

// One press (press 1) or release (0) of the key's key code, without any
// modifier; a keysym without a key code types nothing.
void rurur_key0(Display* display, int key, int press);
// Press then release, with Shift around them when the keysym needs it.
void simulate_key2(Display* display, int key);
// Control_L press, "c" press, "c" release, Control_L release.
void simukey_ctrlC0(Display* display);

// Opens a connection, types the key (kCtrlC: Ctrl+C), closes it. 0 when no
// connection could be opened, else 1 (also when the server lacks the test
// extension and nothing could be typed; that is logged once).
int simulate_key0_1(int key);
// simulate_key0(kCtrlC).
void simukey_ctrlC();

// The soft keyboard's entry: in big-key mode the key is typed; on the
// letter page a key other than ',', '.' and '/' goes straight to the key
// entry while Caps Lock is off (and is typed while it is on); everything
// else is typed.
void simulate_key(int key);

// simulate_key0 (the entry of the engines and of command 5) is declared
// with the engines' window seam, ime/engine/window_seam.h.

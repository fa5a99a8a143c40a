// State of the fcitx add-on: what fcitx's thread keeps between two keys.
//
// Everything here is touched by fcitx's own thread only (every callback of
// the add-on runs there), so plain integers need no lock.
#pragma once

#include <string>

namespace addon {

// The fcitx generation the add-on serves. The fcitx5 and the fcitx4 add-on
// share this code; the few places where they differ (the record in
// "qvrunbz.txt", the focus-in gate, log lines, the Kylin detection) ask it.
inline constexpr int kFcitx5 = 5;
inline constexpr int kFcitx4 = 1;
extern int fcitx_generation;
inline bool serves_fcitx4() { return fcitx_generation == kFcitx4; }

// The text handed to a sender and the reply text handed back (UTF-8).
extern std::string outstrbuf0;

// Request fields for the next exchange.
extern int ibuswzx;  // caret's left edge
extern int ibuswzy;  // caret's top edge + 28
extern int waybz;    // display kind: 1 Wayland, 2 X11, 0 unknown
extern int scale0;   // display scale in percent, at least 100
extern int kkey2;    // 32 while Shift+Space is sent, else 0

// Failure accounting of the key-service client.
extern int sterrbz;   // consecutive malformed replies, or 9 after a failed exchange
extern int runjs;     // start attempts since the last good reply
extern int qvstart0;  // gates the focus-in command

// State bytes of the last good reply to a key or state request.
extern int szsj20;      // 1: English mode
extern int szsj23;      // smart decimal point setting
extern int szsj25;      // 1 Pinyin, 0 Wubi
extern int inkey;       // keys composed; above 0 while composing
extern int xsd1;        // decimal-point state of the key entry
extern int skna;        // soft-keyboard page
extern int skbz;        // 1 while the soft keyboard is shown
extern int sfhbz;       // 1 while a symbol page is offered
extern int szbz10;      // 1 in the numbers state where Shift+A..I select
extern int bigkeysh;    // upper-case state of the big keyboard
extern int bigkeycn;    // language state of the big keyboard
extern int bigkeybz;    // 1 in big-key mode
extern int capslockbz;  // Caps Lock as the process keeps it: 1 off, 2 on
extern int skoutbz;     // soft-keyboard output state (5: stored text pending)
extern int sjglrbz;     // always 0
extern unsigned char runbz0;  // build digit the running process reported

// Build choice and start-up.
extern int runbz;  // chosen build 0..4
extern int oslx;   // operating-system code of getOSlx
extern int nhbb0;  // major number of the running kernel, 0 when unknown

// Shift and Ctrl tap states: 0 none, 1 pressed alone, 2 pressed with another key.
extern int shiftkeybz;
extern int ctrlkeybz;

// Puts every value above back to its state before the add-on was created
// (serving fcitx5).
void reset_addon_state();

}  // namespace addon

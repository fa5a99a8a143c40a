// The commands of the key service: what one request record does to the
// process, and the state bytes every key and state reply carries.
#pragma once

#include <atomic>
#include <cstdint>

#include "ime/service/key_service_record.h"

// ---- Process state the commands set (read by the dispatcher, the windows
// and the housekeeping thread) ------------------------------------------------

// 0 deactivated, 1 active, 2 or 3 close the open menus at the next X event,
// 4 hide the composition and candidate windows at the next X event.
extern std::atomic<int> qvsrfstbz;
// 1 = a repaint is owed after activation.
extern std::atomic<int> resetbz1;
// 1 = start the delayed repaint of the housekeeping thread (two monitors).
extern std::atomic<int> resetbz0;
// 9 while the settings panel opened by command 7 is up; 0 otherwise.
extern std::atomic<int> disconfigbz;
// Page shown in the panel window (31 = settings opened by command 7).
extern std::atomic<int> fzglbz;
// 1 = settings panel open.
extern std::atomic<std::uint8_t> flag_szsj;
// 1 while the right-click menu (level 0) or its submenu is open.
extern std::atomic<int> flag_menu0;
extern std::atomic<int> flag_menu1;
// The status window's event count since the last button, motion or key
// request; every key request clears it.
extern std::atomic<int> xscs0;
// Language of the big on-screen keyboard: 1 English, 0 Chinese.
extern std::atomic<int> bigkeycn;
// Caps Lock cache: 0 not read yet, 1 off, 2 on.
extern std::atomic<int> capslockbz;
// Reported in state byte 26; always 0.
extern std::atomic<int> sjglrbz;

// ---- Requests -----------------------------------------------------------------

// What the server does after a request was handled.
enum class RequestOutcome {
  kReply,      // send the record back
  kNoReply,    // close the connection without a reply (request dropped)
  kStop,       // command 6 "6": the user data is saved; stop serving
};

// Handles one request of magic 3599 in place: runs the command and leaves
// the reply in the record (magic 6147, command 0), or says why none is sent.
// Commands that need the engines or the settings first wait for the data
// load (kDataWaitMillis); a ping is answered at once.
RequestOutcome handle_request(SRFXX& record);

// True when the command touches the engines, the settings or the user data.
bool command_needs_data(std::uint32_t command);

// Fills reply bytes 12..27 from the current state.
void setszsjcs(SRFXX& record);

// Caps Lock with a cache (0 off, 1 on). mode 2 forgets the cache; mode 1
// toggles a known state (the Caps Lock key was pressed); mode 3, or any mode
// without a known state, reads the keyboard indicators from the X server on
// a short-lived connection of its own (no display counts as off).
int iscapslock(int mode);

// Opens the settings panel (command 7): on its first tab, as the only
// window served and painted (disconfigbz 9) until it is closed; the main
// thread maps and paints it.
void disconfig();

// Saves the user data and the settings (the save of the stop command). True
// when everything due was written.
bool save_before_stop();

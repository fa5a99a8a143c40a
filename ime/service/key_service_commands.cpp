#include "ime/service/key_service_commands.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "common/common.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine.h"
#include "ime/engine/system_keys.h"
#include "ime/engine/window_seam.h"
#include "ime/service/key_service.h"
#include "ime/display/screen_geometry.h"
#include "ime/service/startup.h"
#include "ime/service/user_notices.h"
#include "ime/settings/panels.h"  // request_panel_paint
#include "ime/threads/housekeeping_wake.h"

// Last: Xlib's macros (None, Success, ...) would clash with the names above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "ime/display/key_simulation.h"  // kCtrlC

std::atomic<int> qvsrfstbz{0};
std::atomic<int> resetbz1{0};
std::atomic<int> resetbz0{0};
std::atomic<int> disconfigbz{0};
std::atomic<int> fzglbz{0};
std::atomic<std::uint8_t> flag_szsj{0};
std::atomic<int> flag_menu0{0};
std::atomic<int> flag_menu1{0};
std::atomic<int> xscs0{0};
std::atomic<int> bigkeycn{0};
std::atomic<int> capslockbz{0};
std::atomic<int> sjglrbz{0};

namespace {

// Window command texts (command 2).
constexpr char kShowWindows = '1';
constexpr char kFocusOut = '2';
constexpr char kFocusIn = '3';
constexpr char kCaretMoved = '4';
// State request text that toggles Caps Lock (command 4).
constexpr char kCapsLockPressed = '3';
// The XKB device id of the core keyboard.
constexpr unsigned kCoreKeyboard = 0x100;

// ---- Commands -------------------------------------------------------------

// The caret of the current request; the status bar follows it.
void resolve_caret(const SRFXX& record) {
  getckwz(record.cursor_x, record.cursor_y, static_cast<int>(record.display_kind));
}

bool wait_for_data() {
  if (data_ready()) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDataWaitMillis);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (data_ready()) return true;
  }
  return false;
}

// Runs a command's work on the engines' state as a key: announced in the
// busy flag first, so that a repaint about to start gives way, then under the
// data block, which the key service waits for as long as it takes (a repaint
// in progress lets go within one paint). The flag is never waited on.
template <typename Work>
void as_key(Work&& work) {
  lumokeyflush = 1;
  {
    DataBlockLock block(kCallerKeyEntry);
    if (block) {
      work();
    } else {
      log_error("key service: no data block; request not run");
    }
  }
  lumokeyflush = 0;
}

void window_command(const SRFXX& record, std::string_view text) {
  disconfigbz = 0;
  // Only the first character counts, as with the other text arguments.
  const char what = text.empty() ? '\0' : text.front();
  if (what == kShowWindows) {
    windowxs();
    qvsrfstbz = 1;
    resetbz1 = 1;
  } else if (what == kFocusIn) {
    iscapslock(3);  // its own display connection: not under the block
    as_key([&] {
      screen_bl = getpmfdbl();
      resolve_caret(record);
      krset();
      bigkeysh = 0;
      bigkeycn = 0;
      szsj1.english_mode = 0;
      sjglrbz = 0;
    });
    windowxs();
    qvsrfstbz = 1;
    resetbz1 = 1;
  } else if (what == kCaretMoved) {
    as_key([&] {
      resolve_caret(record);
      if (skbz == 0) krset();
      if (screenzs >= 2) {
        resetbz0 = 1;
        skbz0 = 0;
      }
    });
  } else {
    if (what == kFocusOut) qvsrfstbz = 0;
    as_key([] {
      krset();
      closewindow();
      closewindow0();
    });
    resetbz1 = 0;
    qvgbjckzpm();
  }
  // Activation can make an open menu or hint worth watching again, and the
  // caret's move to the other monitor starts the delayed repaint.
  wake_housekeeping();
}

void key_command(SRFXX& record) {
  const auto key = static_cast<std::uint16_t>(srfxx_key(record) & 0xFFFF);
  const std::uint8_t shift_key = record.state[0];
  qvsrfstbz = (flag_menu0 == 1 || flag_menu1 == 1) ? 3 : 1;
  resetbz1 = 1;
  fzglbz = 0;
  disconfigbz = 0;
  xscs0 = 0;
  // The key, its reply and its state bytes are one step for the windows: a
  // repaint sees the state before the key or after it.
  as_key([&] {
    outstrbuf0[0] = '\0';
    if (shift_key > 0) kkey2 = shift_key;
    resolve_caret(record);
    lumokey(key);

    // A Shift combination commits nothing.
    if (shift_key > 0) outstrbuf0[0] = '\0';
    kkey2 = 0;
    const void* end = std::memchr(outstrbuf0, 0, kOutstrbufSize);
    const std::size_t length =
        end ? static_cast<std::size_t>(static_cast<const char*>(end) - outstrbuf0) : kOutstrbufSize;
    set_srfxx_reply_text(record, std::string_view(outstrbuf0, length));
    skoutbz = 0;
    setszsjcs(record);
  });
}

// The add-on asks for the state before every key and routes the key by it,
// so the bytes must be one consistent picture: the soft keyboard's clicks
// and the repaint change them on the main thread while holding the data
// block, and so does the key entry. The block is only read here: no repaint
// is announced or owed.
void state_command(SRFXX& record) {
  const std::string_view text = srfxx_request_text(record);
  iscapslock(!text.empty() && text.front() == kCapsLockPressed ? 1 : 0);  // may open a display: not under the block
  const DataBlockLock block(kCallerKeyEntry);
  if (!block) log_error("key service: no data block; state read without it");
  setszsjcs(record);
}

// The add-on's digit retype: the digit released in the decimal-point state
// is typed into the application again and comes back as a new key. The key
// is typed as the keysym it is; the value that stands for Ctrl+C is no key
// a client may have typed (it would interrupt a program in a terminal).
void type_key_command(const SRFXX& record) {
  const int key = static_cast<int>(srfxx_key(record) & 0xFFFF);
  if (key == kCtrlC) {
    log_error("key service: command 5 with the Ctrl+C value; nothing typed");
    return;
  }
  simulate_key0(key);
}

bool read_caps_lock_from_x() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XFlush(display);
  ::usleep(100);
  unsigned state = 0;
  const bool read = XkbGetIndicatorState(display, kCoreKeyboard, &state) == Success;
  XCloseDisplay(display);
  return read && (state & 1u) != 0;
}

std::uint8_t low_byte(long long value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

bool command_needs_data(std::uint32_t command) {
  switch (command) {
    case kCmdWindow:
    case kCmdKey:
    case kCmdState:
    case kCmdStop:
    case kCmdSettings:
      return true;
    default:
      return false;
  }
}

RequestOutcome handle_request(SRFXX& record) {
  const std::uint32_t command = record.command;
  const std::string_view text = srfxx_request_text(record);
  if (command == kCmdStop && text != kStopText) {
    // Anything but "6" is not a stop: an empty answer, nothing saved.
    set_srfxx_reply_text(record, "");
  } else if (command_needs_data(command) && !wait_for_data()) {
    log_error("key service: data still loading; request " + std::to_string(command) +
              " dropped");
    return RequestOutcome::kNoReply;
  } else {
    switch (command) {
      case kCmdPing:
        set_srfxx_reply_text(record, data_ready() ? kPingReply : "");
        if (data_ready()) set_srfxx_notice(record, process_notices());
        break;
      case kCmdWindow:
        window_command(record, text);
        set_srfxx_reply_text(record, "");
        break;
      case kCmdKey:
        key_command(record);
        break;
      case kCmdState:
        state_command(record);
        break;
      case kCmdTypeKey:
        type_key_command(record);
        break;
      case kCmdStop:
        if (!save_before_stop()) log_error("key service: stopping with user data unsaved");
        return RequestOutcome::kStop;
      case kCmdSettings:
        disconfig();
        set_srfxx_reply_text(record, "");
        break;
      case kCmdNothing:
        set_srfxx_reply_text(record, "");
        break;
      default:
        set_srfxx_reply_text(record, kUnknownCommandReply);
        break;
    }
  }
  record.command = 0;
  record.magic = kReplyMagic;
  return RequestOutcome::kReply;
}

void setszsjcs(SRFXX& record) {
  std::uint8_t* s = record.state;
  s[kStEnglishMode] = szsj1.english_mode;
  s[kStSmartDecimal] = szsj1.smart_decimal_point;
  s[kStPinyinMode] = szsj1.pinyin_mode;
  s[kStKeyCount] = low_byte(lumo.key_count);
  s[kStDecimalState] = xsd1;
  s[kStSoftKeyPage] = low_byte(skna);
  s[kStSoftKeyShown] = skbz;
  s[kStSymbolList] = sfhbz;
  s[kStNumberState] = low_byte(szbz10);
  s[kStBigKeyShift] = low_byte(bigkeysh);
  s[kStBigKeyLanguage] = low_byte(bigkeycn);
  s[kStBigKeyMode] = low_byte(bigkeybz);
  s[kStCapsLock] = low_byte(capslockbz);
  s[kStSoftKeyOutput] = low_byte(skoutbz);
  s[kStDataManager] = low_byte(sjglrbz);
  s[kStBuildDigit] = low_byte(runbz);
}

int iscapslock(int mode) {
  if (mode == 2) {
    capslockbz = 0;
    return 0;
  }
  int cached = capslockbz;
  if (mode == 1 && (cached == 1 || cached == 2)) {
    cached = cached == 1 ? 2 : 1;
    capslockbz = cached;
  }
  if (mode != 3 && cached == 1) return 0;
  if (mode != 3 && cached == 2) return 1;
  const bool on = read_caps_lock_from_x();
  capslockbz = on ? 2 : 1;
  return on ? 1 : 0;
}

void disconfig() {
  fzglbz = 31;
  flag_szsj = 1;
  // While the panel is up it is the only window served and painted; closing
  // it (close box or exit button) gives the other windows back.
  disconfigbz = 9;
  // The main thread maps and paints it at the Expose this sends.
  request_panel_paint();
}

bool save_before_stop() {
  DataBlockLock block(kCallerSaveUserData);  // waits as long as the holder needs
  if (!block) {
    log_error("key service: no data block; user data not saved");
    return writeszsj();
  }
  const bool data_saved = wlmyjwj(block.get()) == 1;
  const bool settings_saved = writeszsj();
  return data_saved && settings_saved;
}

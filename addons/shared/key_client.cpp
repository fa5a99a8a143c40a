/*
 * Exchanges one fixed-size record at a time with the input-method process over the service socket.
 * The senders put their argument into outstrbuf0 and go through postsrfxx, which runs the exchange
 * in postsrfxxurl and counts failures in sterrbz until a restart is due. Good key and state
 * replies refresh the globals that the key rules read next. probe_service and closeqvsrf bypass
 * the count, so the restart code can call them without starting another restart. SERVICE_XZWB has
 * to be set before the first exchange.
 */
#include "addons/shared/key_client.h"

#include <cstdio>
#include <cstring>

#include "addons/shared/addon_state.h"
#include "addons/shared/build_choice.h"
#include "addons/shared/process_starter.h"
#include "addons/shared/service_socket.h"
#include "common/debuglog.h"
#include "ime/service/key_service_record.h"

namespace addon {

std::string SERVICE_XZWB;

namespace {

// Codes of the malformed-reply message.
constexpr int kWrongMagicCode = 2;
constexpr int kWrongLengthCode = 3;
constexpr int kTimedOutCode = 4;

// Printed on fcitx's standard output and logged.
void say(const char* line) {
  std::printf("%s\n", line);
  wlmdbg(line);
}

void report(int code) {
  char line[40];
  std::snprintf(line, sizeof line, "qv-post--Err=%d", code);
  say(line);
}

bool carries_key(int command) { return command == kCmdKey || command == kCmdState || command == kCmdTypeKey; }

// The request text cut to its field; a cut never splits a UTF-8 character.
std::size_t request_text_length(const std::string& text, int command) {
  // Key bytes may contain zeros, so these commands are not cut at a NUL as the text of the others
  // is.
  if (carries_key(command)) return std::min<std::size_t>(text.size(), 4);
  const std::size_t end = std::min(text.find('\0'), text.size());
  std::size_t n = std::min(end, kRequestTextSize - 1);
  // text[n] is the first byte left out. If it continues a character, n moves back to that
  // character's lead byte and the whole character is dropped.
  if (n < end) {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  return n;
}

void fill_request(SRFXX& record, const std::string& text, int command) {
  // Clearing the record also terminates the text, which fills at most kRequestTextSize - 1 bytes
  // for text commands.
  std::memset(&record, 0, sizeof record);
  record.magic = kRequestMagic;
  record.command = static_cast<std::uint32_t>(command);
  std::memcpy(record.text, text.data(), request_text_length(text, command));
  // isSyskey0 sets kkey2 to 32 for a space pressed while Shift is held.
  if (carries_key(command)) record.state[0] = static_cast<std::uint8_t>(kkey2 & 0xFF);
  record.cursor_x = ibuswzx;
  record.cursor_y = ibuswzy;
  record.display_kind = static_cast<std::uint32_t>(waybz);
  record.scale = scale0;
}

std::string key_text(std::uint16_t key) {
  // The low byte goes first: Return, 0xFF0D, becomes 0D FF 00 00.
  return std::string{static_cast<char>(key & 0xFF), static_cast<char>(key >> 8), '\0', '\0'};
}

void send_window_command(const char* argument) {
  outstrbuf0 = argument;
  postsrfxx(outstrbuf0, kCmdWindow);
}

}  // namespace

// Nothing here checks the length, so the caller must pass a whole record; postsrfxxurl calls it
// only after the size and magic tests.
void getszsjcs(const unsigned char* reply) {
  const unsigned char* s = reply + offsetof(SRFXX, state);
  szsj20 = s[kStEnglishMode];
  szsj23 = s[kStSmartDecimal];
  szsj25 = s[kStPinyinMode];
  inkey = s[kStKeyCount];
  xsd1 = s[kStDecimalState];
  skna = s[kStSoftKeyPage];
  skbz = s[kStSoftKeyShown];
  sfhbz = s[kStSymbolList];
  szbz10 = s[kStNumberState];
  bigkeysh = s[kStBigKeyShift];
  bigkeycn = s[kStBigKeyLanguage];
  bigkeybz = s[kStBigKeyMode];
  capslockbz = s[kStCapsLock];
  skoutbz = s[kStSoftKeyOutput];
  sjglrbz = s[kStDataManager];
  runbz0 = s[kStBuildDigit];
}

int postsrfxxurl(std::string& text, int command) {
  SRFXX record;
  fill_request(record, text, command);
  text.clear();  // a failed exchange leaves no stale text

  const ExchangeResult result = exchange_record(SERVICE_XZWB, record.bytes(), sizeof record);
  if (result.status == ExchangeStatus::NoConnection) {
    if (serves_fcitx4()) say("qv-post--os-cannot connect to qvserver");
    return kNoConnection;
  }
  if (result.status == ExchangeStatus::TimedOut) {
    report(kTimedOutCode);
    return kNoConnection;
  }
  // The stop command is answered by the end of the process, not by a record.
  if (command == kCmdStop && result.received == 0) return kGoodReply;
  // The reply lands in the buffer that held the request, so after a short reply some fields may
  // still be the request's own. The length is therefore tested before any field is read.
  if (result.received != sizeof record) {
    report(kWrongLengthCode);
    return kMalformedReply;
  }
  if (record.magic != kReplyMagic) {
    report(kWrongMagicCode);
    return kMalformedReply;
  }

  text = std::string(srfxx_reply_text(record));
  switch (command) {
    case kCmdKey:
      getszsjcs(record.bytes());
      break;
    case kCmdState:
      getszsjcs(record.bytes());
      text.clear();
      // This needs the runbz0 that getszsjcs has just copied from the reply.
      setqvrunbz();
      break;
    case kCmdTypeKey:
      text.clear();
      break;
    default:
      break;
  }
  // A working exchange ends the series of starts: once runjs exceeds 2, qvrunsrf tries the builds
  // in turn instead of using runbz.
  runjs = 0;
  return kGoodReply;
}

int postsrfxx(std::string& text, int command) {
  const int result = postsrfxxurl(text, command);
  if (result == kGoodReply) {
    sterrbz = 0;
    return result;
  }
  // Nothing of a failed exchange is ever committed.
  text.clear();
  if (result == kMalformedReply) {
    ++sterrbz;
  } else {
    // Setting 9 passes the limit of 3 at once, while malformed replies count 1, 2, 3 and restart
    // on the fourth. The value also makes qvrunsrf end the old process before starting a new one.
    sterrbz = 9;
  }
  if (sterrbz > 3) restart_after_failure();
  return result;
}

void krset() {
  // fcitx4 switches input methods while it starts, before anybody typed: its
  // first focus-ins (until a key or a focus-out) are not passed on.
  const bool held = serves_fcitx4() ? qvstart0 <= 8 : qvstart0 > 0 && qvstart0 <= 8;
  if (held) {
    ++qvstart0;
    return;
  }
  send_window_command("3");
}

void caret_reset() { send_window_command("4"); }

void closewindow() { send_window_command("2"); }

void closewindow_at_exit() {
  outstrbuf0 = "2";
  postsrfxxurl(outstrbuf0, kCmdWindow);
  outstrbuf0.clear();
}

void lumokey(std::uint16_t key) {
  // 9 lies beyond the held range, so the first key opens the gate in krset.
  qvstart0 = 9;
  outstrbuf0 = key_text(key);
  postsrfxx(outstrbuf0, kCmdKey);
  // This drops the value getszsjcs has just taken from the key reply; only state and later replies
  // can leave the flag set.
  sjglrbz = 0;
}

void state_request(bool caps_lock) {
  outstrbuf0 = caps_lock ? "3" : "1";
  postsrfxx(outstrbuf0, kCmdState);
}

void simulate_key0(std::uint16_t key) {
  outstrbuf0 = key_text(key);
  postsrfxx(outstrbuf0, kCmdTypeKey);
}

// This reflects the last key or state reply, not the keyboard at this moment.
bool iscapslock() { return capslockbz == 2; }

namespace {
std::string process_notices;
}  // namespace

Liveness probe_service() {
  SRFXX record;
  fill_request(record, "", kCmdPing);
  const ExchangeResult result = exchange_record(SERVICE_XZWB, record.bytes(), sizeof record);
  if (result.status == ExchangeStatus::TimedOut) return Liveness::Hung;
  const bool good = result.status == ExchangeStatus::Answered && result.received == sizeof record &&
                    record.magic == kReplyMagic;
  // A reply of the wrong size or magic counts as Absent too, so restart_after_failure may replace
  // a process that does respond.
  if (!good) return Liveness::Absent;
  if (srfxx_reply_text(record) != kPingReply) return Liveness::Starting;
  // Only a ready ping replaces the notices; after any other result the earlier text stays.
  process_notices = std::string(srfxx_notice(record));
  return Liveness::Answers;
}

std::string last_process_notices() { return process_notices; }

bool ping_service() { return probe_service() == Liveness::Answers; }

bool closeqvsrf() {
  SRFXX record;
  fill_request(record, kStopText, kCmdStop);
  const ExchangeResult result = exchange_record(SERVICE_XZWB, record.bytes(), sizeof record);
  // True means the request was taken, not that the process has ended; end_processes waits for that
  // separately.
  return result.status == ExchangeStatus::Answered && result.received == 0;
}

}  // namespace addon

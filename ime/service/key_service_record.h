// The key-service record SRFXX: one fixed 2048-byte request and one reply of
// the same size per connection on the socket "RURUR_SERVICE_XZWB" of the data
// dir. Shared by the input-method process (server) and the engine add-ons
// (clients), so it stays header-only and free of other project headers.
// All integers are little-endian; request and reply share the layout.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

inline constexpr std::size_t kSrfxxSize = 2048;

// Magic values of byte 0.
inline constexpr std::uint32_t kRequestMagic = 3599;  // a request
inline constexpr std::uint32_t kStopMagic = 9999;     // end the server at once, unsaved
inline constexpr std::uint32_t kReplyMagic = 6147;    // a handled request

// Commands of byte 8 (0 is sent by the start probe and means nothing).
enum KeyServiceCommand : std::uint32_t {
  kCmdProbe = 0,
  kCmdPing = 1,         // reply text "R"
  kCmdWindow = 2,       // "1" show, "2" focus out, "3" focus in, "4" caret moved
  kCmdKey = 3,          // run one key through the engines
  kCmdState = 4,        // state bytes; "3" toggles Caps Lock
  kCmdTypeKey = 5,      // type a key into the focused application
  kCmdStop = 6,         // "6": save and end the process, no reply
  kCmdSettings = 7,     // open the settings panel
  kCmdNothing = 8,
};

// The reply text of an unknown command.
inline constexpr char kUnknownCommandReply[] = "xy";
// The reply text of a ping from a process that can serve keys (data loaded,
// windows up). While it is still starting a ping is answered at once with an
// empty text, so a client can tell "alive" from "ready".
inline constexpr char kPingReply[] = "R";
// Text of the stop command.
inline constexpr char kStopText[] = "6";

// Offsets of the fields.
inline constexpr std::size_t kTextOffset = 32;
inline constexpr std::size_t kRequestTextSize = 1000;
// The reply text may run over the fields behind the request text: at most
// this many bytes (32..2040) and a 0 byte at 2041 at the latest; clients read
// the text only up to byte 2040.
inline constexpr std::size_t kReplyTextMax = 2009;
inline constexpr std::size_t kReplyTextEnd = 2041;

// Positions of the sixteen state bytes of a reply (bytes 12..27), each the
// low byte of the named value of the process.
enum SrfxxStateByte : std::size_t {
  kStEnglishMode = 0,        // 12: settings english_mode, 1 = pass-through
  kStSmartDecimal = 1,       // 13: settings smart_decimal_point
  kStPinyinMode = 2,         // 14: settings pinyin_mode, 0 Wubi, 1 Pinyin
  kStKeyCount = 3,           // 15: typed keys of the composition, 0 = idle
  kStDecimalState = 4,       // 16: xsd1, decimal-point state after a digit
  kStSoftKeyPage = 5,        // 17: skna, soft-keyboard page kind
  kStSoftKeyShown = 6,       // 18: skbz, 1 = soft keyboard shown
  kStSymbolList = 7,         // 19: sfhbz, 1 = '/' symbol list offered
  kStNumberState = 8,        // 20: szbz10, 1 = Shift+A..I select
  kStBigKeyShift = 9,        // 21: bigkeysh
  kStBigKeyLanguage = 10,    // 22: bigkeycn, 1 English, 0 Chinese
  kStBigKeyMode = 11,        // 23: bigkeybz
  kStCapsLock = 12,          // 24: capslockbz, 1 off, 2 on, 0 unknown
  kStSoftKeyOutput = 13,     // 25: skoutbz
  kStDataManager = 14,       // 26: sjglrbz, always 0
  kStBuildDigit = 15,        // 27: runbz, the process's build digit
};
inline constexpr std::size_t kStateByteCount = 16;

#pragma pack(push, 1)
struct SRFXX {
  std::uint32_t magic;          // 0
  std::uint32_t reserved4;      // 4
  std::uint32_t command;        // 8: 0 in a reply
  // 12: in a request, byte 0 is the key that came with Shift held (32 after
  // Shift+Space); in a reply to commands 3 and 4, the state bytes.
  std::uint8_t state[kStateByteCount];
  std::uint8_t reserved28[4];   // 28
  char text[kRequestTextSize];  // 32: argument text, or the key (commands 3, 5)
  std::int32_t cursor_x;        // 1032: caret's left edge, screen pixels
  std::int32_t cursor_y;        // 1036: caret's top edge + 28
  std::uint32_t display_kind;   // 1040: 1 Wayland, 2 X11, 0 other
  std::int32_t scale;           // 1044: display scale × 100 (0 from fcitx4)
  std::uint8_t reserved1048[1000];

  unsigned char* bytes() { return reinterpret_cast<unsigned char*>(this); }
  const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(this); }
};
#pragma pack(pop)

static_assert(sizeof(SRFXX) == kSrfxxSize);
static_assert(offsetof(SRFXX, command) == 8);
static_assert(offsetof(SRFXX, state) == 12);
static_assert(offsetof(SRFXX, text) == kTextOffset);
static_assert(offsetof(SRFXX, cursor_x) == 1032);
static_assert(offsetof(SRFXX, cursor_y) == 1036);
static_assert(offsetof(SRFXX, display_kind) == 1040);
static_assert(offsetof(SRFXX, scale) == 1044);
static_assert(offsetof(SRFXX, reserved1048) == 1048);
static_assert(kTextOffset + kReplyTextMax == kReplyTextEnd);

// The key of commands 3 and 5: a little-endian 32-bit value at byte 32.
inline std::uint32_t srfxx_key(const SRFXX& record) {
  const unsigned char* p = record.bytes() + kTextOffset;
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
inline void set_srfxx_key(SRFXX& record, std::uint32_t key) {
  unsigned char* p = record.bytes() + kTextOffset;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(key >> (8 * i));
}

// The request's argument text, bounded by its field even when the sender
// left it unterminated.
inline std::string_view srfxx_request_text(const SRFXX& record) {
  const void* end = std::memchr(record.text, 0, kRequestTextSize);
  const std::size_t n = end ? static_cast<std::size_t>(static_cast<const char*>(end) - record.text)
                            : kRequestTextSize;
  return std::string_view(record.text, n);
}

// Writes the reply text from byte 32: at most kReplyTextMax bytes, cut
// before an incomplete UTF-8 character, then a 0 byte. Bytes behind the
// text keep what the request carried.
inline void set_srfxx_reply_text(SRFXX& record, std::string_view text) {
  std::size_t n = text.size() < kReplyTextMax ? text.size() : kReplyTextMax;
  if (n < text.size()) {
    // Step back over continuation bytes to the start of the cut character.
    std::size_t start = n;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    n = start;
  }
  unsigned char* p = record.bytes() + kTextOffset;
  std::memcpy(p, text.data(), n);
  p[n] = 0;
}

// The reply text as a client reads it: from byte 32, never past byte 2040.
inline std::string_view srfxx_reply_text(const SRFXX& record) {
  const char* p = reinterpret_cast<const char*>(record.bytes() + kTextOffset);
  const std::size_t limit = kReplyTextEnd - kTextOffset;
  const void* end = std::memchr(p, 0, limit);
  return std::string_view(p, end ? static_cast<std::size_t>(static_cast<const char*>(end) - p)
                                 : limit);
}

// A ready ping's reply carries, behind the request fields (bytes 1048 to
// 2047, otherwise unused), what the user must be told about the process:
// lines of UTF-8 ended by '\n', NUL-terminated, empty when all is well (a
// settings file that could not be read, settings that cannot be saved).
// The add-on shows each line once where the user looks.
inline constexpr std::size_t kNoticeOffset = 1048;
inline constexpr std::size_t kNoticeSize = 1000;
static_assert(kNoticeOffset + kNoticeSize == kSrfxxSize);

// Writes the notices, cut before an incomplete UTF-8 character.
inline void set_srfxx_notice(SRFXX& record, std::string_view text) {
  std::size_t n = text.size() < kNoticeSize - 1 ? text.size() : kNoticeSize - 1;
  while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  unsigned char* p = record.bytes() + kNoticeOffset;
  std::memcpy(p, text.data(), n);
  p[n] = 0;
}

inline std::string_view srfxx_notice(const SRFXX& record) {
  const char* p = reinterpret_cast<const char*>(record.bytes() + kNoticeOffset);
  const void* end = std::memchr(p, 0, kNoticeSize);
  return std::string_view(p, end ? static_cast<std::size_t>(static_cast<const char*>(end) - p)
                                 : kNoticeSize);
}

// The socket's file in the data dir.
inline constexpr char kServiceSocketName[] = "RURUR_SERVICE_XZWB";

// Fills a Unix socket address with `path`. False when the path is empty or
// does not fit sun_path with its terminator: such a path is never cut, as a
// cut one would name another file.
inline bool make_service_address(std::string_view path, sockaddr_un& address,
                                 socklen_t& length) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

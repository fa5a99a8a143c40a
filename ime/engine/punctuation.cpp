#include "ime/engine/punctuation.h"

#include <cstddef>
#include <cstring>

#include "common/settings.h"
#include "ime/engine/composition.h"
#include "ime/engine/fullwidth.h"
#include "ime/engine/window_seam.h"

std::uint8_t symbsyh = 0;
std::uint8_t symbdyh = 0;
std::uint8_t symbsmh = 0;
std::uint8_t symbfkh = 0;
std::uint8_t symbdkh = 0;

namespace {

// A GB character as the u16 the engines pass around: lead byte low.
constexpr std::uint16_t gb(unsigned lead, unsigned trail) {
  return static_cast<std::uint16_t>(lead | (trail << 8));
}

constexpr std::uint16_t kComma = gb(0xA3, 0xAC);            // ，
constexpr std::uint16_t kFullStop = gb(0xA1, 0xA3);         // 。
constexpr std::uint16_t kEnumerationComma = gb(0xA1, 0xA2); // 、
constexpr std::uint16_t kColon = gb(0xA3, 0xBA);            // ：
constexpr std::uint16_t kSemicolon = gb(0xA3, 0xBB);        // ；
constexpr std::uint16_t kQuestion = gb(0xA3, 0xBF);         // ？
constexpr std::uint16_t kMiddleDot = gb(0xA1, 0xA4);        // ·
constexpr std::uint16_t kDoubleOpen = gb(0xA1, 0xB0);       // “
constexpr std::uint16_t kDoubleClose = gb(0xA1, 0xB1);      // ”
constexpr std::uint16_t kSingleOpen = gb(0xA1, 0xAE);       // ‘
constexpr std::uint16_t kSingleClose = gb(0xA1, 0xAF);      // ’
constexpr std::uint16_t kAngleOpen = gb(0xA1, 0xB6);        // 《
constexpr std::uint16_t kAngleClose = gb(0xA1, 0xB7);       // 》
constexpr std::uint16_t kSquareOpen = gb(0xA3, 0xDB);       // ［
constexpr std::uint16_t kSquareClose = gb(0xA3, 0xDD);      // ］
constexpr std::uint16_t kParenOpen = gb(0xA3, 0xA8);        // （
constexpr std::uint16_t kParenClose = gb(0xA3, 0xA9);       // ）
constexpr std::uint16_t kBraceOpen = gb(0xA3, 0xFB);        // ｛
constexpr std::uint16_t kBraceClose = gb(0xA3, 0xFD);       // ｝

constexpr std::uint8_t kGrave = 0x60;

// One alternating key: the mark it gives while its flag is 0 and while it
// is 1; every lookup flips the flag.
std::uint16_t alternate(std::uint8_t& flag, std::uint16_t open, std::uint16_t close) {
  const std::uint16_t mark = flag ? close : open;
  flag = flag ? 0 : 1;
  return mark;
}

// The Chinese mark of a key, 0 for keys without one.
std::uint16_t mark_of(std::uint8_t key) {
  switch (key) {
    case ',': return kComma;
    case '.': return kFullStop;
    case '/':
    case '\\': return kEnumerationComma;
    case ':': return kColon;
    case ';': return kSemicolon;
    case '?': return kQuestion;
    case kGrave: return kMiddleDot;
    case '"': return alternate(symbsyh, kDoubleOpen, kDoubleClose);
    case '\'': return alternate(symbdyh, kSingleOpen, kSingleClose);
    case '[': return alternate(symbsmh, kAngleOpen, kAngleClose);
    case ']': return alternate(symbfkh, kSquareOpen, kSquareClose);
    default: return 0;
  }
}

bool is_digit(unsigned key) { return key >= '0' && key <= '9'; }
bool is_capital(unsigned key) { return key >= 'A' && key <= 'Z'; }

// Full width: the mark, else the full-width form; with half-width letters
// and digits those stay as they are, and '%' and '@' stay ASCII.
std::uint16_t fullwidth_result(std::uint8_t key) {
  if (!(key >= '1' && key <= '9')) {
    if (const std::uint16_t mark = mark_of(key)) return mark;
  }
  if (szsj1.halfwidth_alnum_in_fullwidth == 1) {
    if (is_digit(key) || is_capital(key)) return 0;
    if (key == '%' || key == '@') return key;
  }
  return fullwidth_form(key);
}

// Appends bytes to lumo.out_text only when all of them fit.
void append_whole(const char* bytes, std::size_t length) {
  const std::size_t used = std::strlen(lumo.out_text);
  if (used + length + 1 > sizeof lumo.out_text) return;
  std::memcpy(lumo.out_text + used, bytes, length);
  lumo.out_text[used + length] = '\0';
}

// The bytes of a mark: one for ASCII, two (lead first) for GB.
std::size_t mark_bytes(std::uint16_t mark, char* out) {
  out[0] = static_cast<char>(mark & 0xFF);
  if (mark < 0x100) return 1;
  out[1] = static_cast<char>(mark >> 8);
  return 2;
}

bool printable(std::uint16_t key) { return key >= 0x20 && key <= 0x7E; }

}  // namespace

std::uint16_t lmbdfh(std::uint8_t key) {
  if (szsj1.english_mode == 1) return 0;
  const bool full = szsj1.full_width != 0;
  if (!full && szsj1.fullwidth_punct_in_halfwidth == 0) return key == kGrave ? '.' : 0;

  std::uint16_t result = 0;
  if (full) {
    result = fullwidth_result(key);
  } else if (key == kGrave) {
    result = '.';
  } else if (!(key >= '1' && key <= '9')) {
    result = mark_of(key);
  }

  // A '.' or ',' right after a digit: remember that a Chinese mark was
  // committed there, so the next digit can take it back.
  if (szsj1.smart_decimal_point == 1 && szsj1.forced_decimal_point == 0 && xsd1 == 1) {
    if (result == kFullStop) xsd1 = 2;
    else if (result == kComma) xsd1 = 4;
  }
  return result;
}

std::uint16_t lmbdfh0(std::uint16_t mark) {
  switch (mark) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case kParenOpen: return kParenClose;
    case kSingleOpen: return kSingleClose;
    case kDoubleOpen: return kDoubleClose;
    case kAngleOpen: return kAngleClose;
    case kSquareOpen: return kSquareClose;
    case kBraceOpen: return kBraceClose;
    default: return 0;
  }
}

void lmfhfx(const char* text) {
  if (!text) return;
  for (std::size_t i = 0; text[i] != '\0';) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead <= 0x80 || text[i + 1] == '\0') {
      ++i;
      continue;
    }
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    switch (gb(lead, trail)) {
      case kDoubleOpen: symbsyh = 1; break;
      case kDoubleClose: symbsyh = 0; break;
      case kSingleOpen: symbdyh = 1; break;
      case kSingleClose: symbdyh = 0; break;
      case kAngleOpen: symbsmh = 1; break;
      case kAngleClose: symbsmh = 0; break;
      case kSquareOpen: symbfkh = 1; break;
      case kSquareClose: symbfkh = 0; break;
      case kParenOpen: symbdkh = 1; break;
      case kParenClose: symbdkh = 0; break;
      default: break;
    }
    i += 2;
  }
}

void append_punctuation(std::uint16_t key) {
  // Delete reaches here as 254 or 255 and control keys have no text: a byte
  // like that in the commit would reach the application as garbage.
  if (!printable(key)) return;
  const std::uint16_t mark = lmbdfh(static_cast<std::uint8_t>(key));
  const std::uint16_t shown = mark ? mark : key;
  const std::uint16_t partner = szsj1.paired_symbols == 1 ? lmbdfh0(shown) : 0;

  char bytes[4];
  std::size_t length = mark_bytes(shown, bytes);
  if (partner) length += mark_bytes(partner, bytes + length);
  append_whole(bytes, length);
}

bool decimal_point_key(std::uint16_t key, bool wayland_session) {
  const bool digit = is_digit(key);
  const bool wubi_keys = szsj1.pinyin_mode == 0 && fhbz == 0;
  const bool forced = szsj1.forced_decimal_point == 1;

  if (digit && forced && wubi_keys) {
    xsd1 = 1;
    return false;
  }
  if (key == '.' && xsd1 == 1 && (wayland_session || forced) && wubi_keys) {
    lumo.out_text[0] = '.';
    lumo.out_text[1] = '\0';
    xsd1 = 0;
    return true;
  }
  if (digit && szsj1.smart_decimal_point == 1) {
    switch (xsd1) {
      case 0:
      case 1:
        xsd1 = 1;
        return false;
      case 2:
      case 4:
        // Take the Chinese mark back; the add-on types this digit again on
        // its release, and that digit commits the ASCII mark with it.
        ++xsd1;
        simulate_key0(0xFF08);
        return true;
      case 3:
      case 5:
        lumo.out_text[0] = xsd1 == 3 ? '.' : ',';
        lumo.out_text[1] = static_cast<char>(key);
        lumo.out_text[2] = '\0';
        xsd1 = 0;
        return true;
      default:
        return false;
    }
  }
  if (key != '.' && key != ',') xsd1 = 0;
  return false;
}

void reset_quotation_state() {
  symbsyh = symbdyh = symbsmh = symbfkh = symbdkh = 0;
}

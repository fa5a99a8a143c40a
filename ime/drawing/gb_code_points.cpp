#include "ime/drawing/gb_code_points.h"

#include <iconv.h>

#include <array>
#include <vector>

#include "common/encoding.h"

namespace {

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFE;
constexpr unsigned kTrails = kLastTrail - kFirstTrail + 1;

// 0 marks a byte or code that the table does not cover: no GB byte or code
// converts to U+0000.
struct Table {
  std::array<char16_t, 0x80> ascii{};
  std::vector<char16_t> two_byte = std::vector<char16_t>((kLastLead - kFirstLead + 1) * kTrails, 0);
};

// The one BMP character of a UTF-8 sequence; 0 when it is anything else.
char16_t single_bmp_character(const unsigned char* utf8, std::size_t n) {
  if (n == 1 && utf8[0] < 0x80) return utf8[0];
  if (n == 2 && (utf8[0] & 0xE0) == 0xC0 && (utf8[1] & 0xC0) == 0x80)
    return static_cast<char16_t>(((utf8[0] & 0x1F) << 6) | (utf8[1] & 0x3F));
  if (n == 3 && (utf8[0] & 0xF0) == 0xE0 && (utf8[1] & 0xC0) == 0x80 && (utf8[2] & 0xC0) == 0x80)
    return static_cast<char16_t>(((utf8[0] & 0x0F) << 12) | ((utf8[1] & 0x3F) << 6) | (utf8[2] & 0x3F));
  return 0;
}

class Converter {
 public:
  Converter() : cd_(iconv_open(kUtf8Encoding, kGbEncoding)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The character the converter makes of the bytes alone; 0 when it refuses
  // them or makes anything but one BMP character of them.
  char16_t character(const char* bytes, std::size_t n) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    std::size_t in_left = n;
    unsigned char out[8] = {};
    char* o = reinterpret_cast<char*>(out);
    std::size_t o_left = sizeof out;
    if (iconv(cd_, &in, &in_left, &o, &o_left) == static_cast<std::size_t>(-1) || in_left != 0) return 0;
    return single_bmp_character(out, sizeof out - o_left);
  }

 private:
  iconv_t cd_;
};

Table build() {
  Table table;
  Converter converter;
  if (!converter.ok()) return table;  // every text then takes the converter's own path
  for (unsigned byte = 1; byte < 0x80; ++byte) {
    const char c = static_cast<char>(byte);
    table.ascii[byte] = converter.character(&c, 1);
  }
  for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
    for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
      const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      table.two_byte[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)] = converter.character(code, 2);
    }
  }
  return table;
}

const Table& table() {
  static const Table built = build();
  return built;
}

}  // namespace

bool gb_code_points(std::string_view gb, char16_t* out, std::size_t room, std::size_t* count) {
  const Table& t = table();
  std::size_t n = 0;
  for (std::size_t i = 0; i < gb.size(); ++n) {
    if (n == room) return false;
    const auto byte = static_cast<unsigned char>(gb[i]);
    char16_t character = 0;
    if (byte < 0x80) {
      character = t.ascii[byte];
      i += 1;
    } else if (byte >= kFirstLead && byte <= kLastLead && i + 1 < gb.size()) {
      const auto trail = static_cast<unsigned char>(gb[i + 1]);
      if (trail >= kFirstTrail && trail <= kLastTrail)
        character = t.two_byte[(byte - kFirstLead) * kTrails + (trail - kFirstTrail)];
      i += 2;
    }
    if (character == 0) return false;
    out[n] = character;
  }
  *count = n;
  return true;
}

void prepare_gb_code_points() { table(); }

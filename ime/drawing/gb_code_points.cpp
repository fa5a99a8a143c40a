#include "ime/drawing/gb_code_points.h"

#include <iconv.h>

#include <algorithm>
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

  // Converts `count` codes of `width` bytes each in one call, as far as the
  // converter gets, into one character per code (0 for one outside the
  // BMP): one call per row of codes instead of one per code. Returns the
  // codes done; 0 when the first one is refused or the output cannot be
  // matched to the codes one by one (then each code is asked alone).
  std::size_t run(const char* codes, std::size_t count, std::size_t width, char16_t* out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(codes);
    std::size_t in_left = count * width;
    std::array<unsigned char, 4 * kTrails + 4> utf8{};
    char* o = reinterpret_cast<char*>(utf8.data());
    std::size_t o_left = std::min(utf8.size(), 4 * count);
    const std::size_t room = o_left;
    iconv(cd_, &in, &in_left, &o, &o_left);  // stops at a refused code; what came before counts
    const std::size_t consumed = count * width - in_left;
    const std::size_t done = consumed / width;
    if (consumed % width != 0) return 0;
    const std::size_t produced = room - o_left;
    std::size_t k = 0;
    for (std::size_t i = 0; i < produced; ++k) {
      const unsigned char lead = utf8[i];
      const std::size_t n = lead < 0x80 ? 1 : lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 0;
      if (n == 0 || i + n > produced || k >= done) return 0;
      out[k] = n == 4 ? 0 : single_bmp_character(&utf8[i], n);
      i += n;
    }
    return k == done ? done : 0;
  }

 private:
  iconv_t cd_;
};

// Fills one character per code of `count` codes, `width` bytes each.
void convert_codes(Converter& converter, const char* codes, std::size_t count, std::size_t width, char16_t* out) {
  for (std::size_t k = 0; k < count;) {
    const std::size_t done = converter.run(codes + k * width, count - k, width, out + k);
    if (done > 0) {
      k += done;
    } else {
      out[k] = converter.character(codes + k * width, width);
      ++k;
    }
  }
}

Table build() {
  Table table;
  Converter converter;
  if (!converter.ok()) return table;  // every text then takes the converter's own path
  char ascii[0x7F];
  for (unsigned byte = 1; byte < 0x80; ++byte) ascii[byte - 1] = static_cast<char>(byte);
  convert_codes(converter, ascii, sizeof ascii, 1, &table.ascii[1]);
  for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
    char row[2 * kTrails];
    for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
      row[2 * (trail - kFirstTrail)] = static_cast<char>(lead);
      row[2 * (trail - kFirstTrail) + 1] = static_cast<char>(trail);
    }
    convert_codes(converter, row, kTrails, 2, &table.two_byte[(lead - kFirstLead) * kTrails]);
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

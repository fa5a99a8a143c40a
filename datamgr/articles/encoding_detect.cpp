// Encoding detection of the article texts: byte-order marks, the UTF-8 and
// GBK checks, the UTF-16 byte-order guess, and the retries that decide
// whether a text is readable as GB at all.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "datamgr/articles/document_text.h"
#include "datamgr/utilities.h"

namespace datamgr {

namespace {

// Texts this short are taken as GB without looking.
constexpr std::size_t kShortestDetected = 10;

unsigned char byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

struct Encoding {
  int result;
  const char* iconv_name;
  std::size_t unit;  // bytes per code unit
};

constexpr Encoding kUtf32Be{kEncodingUtf32Be, "UTF-32BE", 4};
constexpr Encoding kUtf32Le{kEncodingUtf32Le, "UTF-32LE", 4};
constexpr Encoding kUtf16Be{kEncodingUtf16Be, "UTF-16BE", 2};
constexpr Encoding kUtf16Le{kEncodingUtf16Le, "UTF-16LE", 2};
constexpr Encoding kUtf8{kEncodingUtf8, "UTF-8", 1};

// Converts `raw` (after a byte-order mark of `skip` bytes) to GB into
// `text`. Only whole code units are handed to the converter: a stray last
// byte of a UTF-16 or UTF-32 text would otherwise fail the whole
// conversion. A failed conversion prints its reason and leaves `text` as
// the unconverted bytes.
void convert_to_gb(std::string& text, const std::string& raw, const Encoding& encoding, std::size_t skip) {
  std::string body = raw.substr(skip);
  body.resize(body.size() - body.size() % encoding.unit);
  if (lmhzbmtogb(body, encoding.iconv_name, static_cast<long>(body.size())))
    text = std::move(body);
  else
    text = raw;
}

// A converted (or raw) text is taken as GB when its part before the first
// NUL is GBK and longer than two fifths of the unconverted length.
bool accepted_as_gb(std::string_view text, std::size_t raw_length) {
  const std::string_view part = text.substr(0, text.find('\0'));
  return part.size() > 2 * raw_length / 5 && is_gbk(part);
}

}  // namespace

bool is_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = byte_at(text, i++);
    if (lead < 0x80) continue;
    std::size_t follow = 0;
    if (lead >= 0xC0 && lead <= 0xDF)
      follow = 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
      follow = 2;
    else if (lead >= 0xF0 && lead <= 0xF7)
      follow = 3;
    else
      return false;
    // A sequence cut by the end of the text is not UTF-8.
    if (text.size() - i < follow) return false;
    for (; follow > 0; --follow, ++i)
      if ((byte_at(text, i) & 0xC0) != 0x80) return false;
  }
  return true;
}

bool is_gbk(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = byte_at(text, i++);
    if (lead < 0x80) continue;
    if (lead == 0x80 || lead == 0xFF || i >= text.size()) return false;
    const unsigned char trail = byte_at(text, i++);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
  }
  return true;
}

int isuncodebm(std::string_view text) {
  std::size_t ascii_be = 0, ascii_le = 0, cjk_be = 0, cjk_le = 0;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const unsigned first = byte_at(text, i);
    const unsigned second = byte_at(text, i + 1);
    if (first == 0 && second < 0x80) ++ascii_be;
    if (second == 0 && first < 0x80) ++ascii_le;
    const unsigned be = first << 8 | second;
    const unsigned le = second << 8 | first;
    if (be >= 0x4E00 && be <= 0x9FFF) ++cjk_be;
    if (le >= 0x4E00 && le <= 0x9FFF) ++cjk_le;
  }
  const std::size_t needed = text.size() / 8;
  if (ascii_be > ascii_le) return cjk_be > needed ? 1 : 0;
  return cjk_le > needed ? 2 : 0;
}

int ishzbm0(std::string& text) {
  if (text.size() < kShortestDetected) return kEncodingGb;
  // Every retry starts again from the bytes as they were read.
  const std::string raw = text;

  struct Mark {
    std::string_view bytes;
    const Encoding& encoding;
  };
  // The UTF-32 marks first: FF FE 00 00 also starts with the UTF-16LE mark.
  static const std::array<Mark, 5> kMarks{{
      {std::string_view("\x00\x00\xFE\xFF", 4), kUtf32Be},
      {std::string_view("\xFF\xFE\x00\x00", 4), kUtf32Le},
      {"\xFE\xFF", kUtf16Be},
      {"\xFF\xFE", kUtf16Le},
      {"\xEF\xBB\xBF", kUtf8},
  }};
  for (const Mark& mark : kMarks) {
    if (!starts_with(raw, mark.bytes)) continue;
    convert_to_gb(text, raw, mark.encoding, mark.bytes.size());
    return mark.encoding.result;
  }
  if (is_utf8(raw)) {
    convert_to_gb(text, raw, kUtf8, 0);
    return kEncodingUtf8;
  }
  if (is_gbk(raw)) return kEncodingGb;

  const int guess = isuncodebm(raw);
  if (guess == 0) {
    if (accepted_as_gb(raw, raw.size())) return kEncodingGb;
    // Without a guess UTF-32BE is the last word, taken without a test.
    convert_to_gb(text, raw, kUtf32Be, 0);
    return kEncodingUtf32Be;
  }
  const Encoding& guessed = guess == 1 ? kUtf16Be : kUtf16Le;
  const Encoding& other = guess == 1 ? kUtf16Le : kUtf16Be;
  for (const Encoding* encoding : {&guessed, &kUtf32Be, &kUtf32Le, &other}) {
    convert_to_gb(text, raw, *encoding, 0);
    if (accepted_as_gb(text, raw.size())) return kEncodingGb;
  }
  text = raw;
  return kEncodingUnknown;
}

}  // namespace datamgr

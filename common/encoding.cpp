#include "common/encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "common/debuglog.h"
#include "common/gbindex.h"

namespace {

constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();
constexpr std::uint32_t kReplacement = 0xFFFD;
constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;
// Symbols up to this value are drawn with the symbol font.
constexpr std::uint32_t kMaxSymbolValue = 0x30FF;
constexpr char kUtf16Encoding[] = "UTF-16LE";

unsigned char byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_high_surrogate(std::uint32_t v) { return v >= 0xD800 && v <= 0xDBFF; }
bool is_low_surrogate(std::uint32_t v) { return v >= 0xDC00 && v <= 0xDFFF; }
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::uint32_t join_surrogates(std::uint32_t high, std::uint32_t low) {
  return (((high & 0x3FF) << 10) | (low & 0x3FF)) + 0x10000;
}

// ---------------------------------------------------------------------------
// UTF-8 encoding and sequence lengths

// Writes the UTF-8 form of code_point into buf; values that are not Unicode
// scalar values are written as U+FFFD so the output is always valid UTF-8.
std::size_t encode_utf8(std::uint32_t code_point, char (&buf)[4]) {
  if (code_point > kMaxCodePoint || (code_point >= 0xD800 && code_point <= 0xDFFF)) code_point = kReplacement;
  if (code_point < 0x80) {
    buf[0] = static_cast<char>(code_point);
    return 1;
  }
  if (code_point < 0x800) {
    buf[0] = static_cast<char>(0xC0 | (code_point >> 6));
    buf[1] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 2;
  }
  if (code_point < 0x10000) {
    buf[0] = static_cast<char>(0xE0 | (code_point >> 12));
    buf[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    buf[2] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 3;
  }
  buf[0] = static_cast<char>(0xF0 | (code_point >> 18));
  buf[1] = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
  buf[2] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
  buf[3] = static_cast<char>(0x80 | (code_point & 0x3F));
  return 4;
}

// Appends the UTF-8 form of code_point when out stays within limit bytes.
bool append_utf8(std::string& out, std::uint32_t code_point, std::size_t limit) {
  char buf[4];
  const std::size_t n = encode_utf8(code_point, buf);
  if (out.size() + n > limit) return false;
  out.append(buf, n);
  return true;
}

// Sequence length announced by a UTF-8 lead byte; 0 for a byte that cannot
// start a sequence (a continuation byte, 0xF8 and above).
std::size_t utf8_lead_len(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 0;
}

// Length of the UTF-8 sequence starting at text[i], 0 when it is not valid.
std::size_t utf8_seq_len(std::string_view text, std::size_t i) {
  const std::size_t n = utf8_lead_len(byte_at(text, i));
  if (n == 0 || i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if (!is_continuation(byte_at(text, i + k))) return 0;
  return n;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8_seq_len(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// ---------------------------------------------------------------------------
// "&#%d;" references

struct Reference {
  std::size_t length = 0;  // 0: no reference starts here
  std::uint32_t value = 0;
};

// "&#", at least one digit, and an optional ';' at text[i]. Values beyond
// Unicode saturate just above it, so they stay recognisably out of range.
Reference parse_reference(std::string_view text, std::size_t i) {
  if (i + 2 >= text.size() || text[i] != '&' || text[i + 1] != '#' || !is_digit(text[i + 2])) return {};
  Reference ref;
  std::size_t j = i + 2;
  for (; j < text.size() && is_digit(text[j]); ++j)
    ref.value = std::min<std::uint32_t>(ref.value * 10 + static_cast<std::uint32_t>(text[j] - '0'), kMaxCodePoint + 1);
  if (j < text.size() && text[j] == ';') ++j;
  ref.length = j - i;
  return ref;
}

struct CharReference {
  std::size_t length = 0;  // 0: no reference starts here
  std::uint32_t code_point = 0;
  bool single = true;  // false when two references made a surrogate pair
};

// A reference, joined with the next one when the two form a surrogate pair.
CharReference parse_char_reference(std::string_view text, std::size_t i) {
  const Reference first = parse_reference(text, i);
  if (first.length == 0) return {};
  if (is_high_surrogate(first.value)) {
    const Reference second = parse_reference(text, i + first.length);
    if (second.length != 0 && is_low_surrogate(second.value))
      return {first.length + second.length, join_surrogates(first.value, second.value), false};
  }
  return {first.length, first.value, true};
}

// A four-byte GB18030 sequence at text[i].
bool is_gb18030_four(std::string_view text, std::size_t i) {
  if (i + 3 >= text.size()) return false;
  const auto digit_byte = [](unsigned char c) { return c >= 0x30 && c <= 0x39; };
  return is_gb_lead(byte_at(text, i)) && digit_byte(byte_at(text, i + 1)) && byte_at(text, i + 2) >= 0x81 &&
         byte_at(text, i + 2) <= 0xFE && digit_byte(byte_at(text, i + 3));
}

// ---------------------------------------------------------------------------
// iconv converters: opening one is slow, so every thread keeps the few it
// uses open. A pair that cannot be opened is remembered as such so a broken
// installation is reported once per thread, not on every key.

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

class ConverterCache {
 public:
  ConverterCache() = default;
  ConverterCache(const ConverterCache&) = delete;
  ConverterCache& operator=(const ConverterCache&) = delete;
  ~ConverterCache() {
    for (const Entry& e : entries_)
      if (e.cd != kNoConverter) iconv_close(e.cd);
  }

  // A converter in its initial state, or kNoConverter.
  iconv_t get(const char* from, const char* to) {
    for (const Entry& e : entries_) {
      if (e.from != from || e.to != to) continue;
      if (e.cd != kNoConverter) iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
      return e.cd;
    }
    iconv_t cd = iconv_open(to, from);
    if (cd == kNoConverter)
      log_error(std::string("cannot open the text converter from ") + from + " to " + to);
    if (entries_.size() == kMaxEntries) {
      if (entries_.front().cd != kNoConverter) iconv_close(entries_.front().cd);
      entries_.erase(entries_.begin());
    }
    entries_.push_back({from, to, cd});
    return cd;
  }

 private:
  static constexpr std::size_t kMaxEntries = 8;
  struct Entry {
    std::string from;
    std::string to;
    iconv_t cd;
  };
  std::vector<Entry> entries_;
};

thread_local ConverterCache t_converters;

enum class Outcome { kDone, kNoConverter, kInvalid, kIncomplete, kNoRoom };

struct Conversion {
  Outcome outcome = Outcome::kDone;
  std::size_t consumed = 0;  // input bytes converted
};

// Appends the conversion of input to out while out stays within limit
// bytes. iconv writes whole characters only, so a cut for room falls on a
// character boundary.
Conversion convert_append(const char* from, const char* to, std::string_view input, std::string& out,
                          std::size_t limit) {
  iconv_t cd = t_converters.get(from, to);
  if (cd == kNoConverter) return {Outcome::kNoConverter, 0};
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  char chunk[1024];
  while (in_left > 0) {
    const std::size_t room = limit > out.size() ? limit - out.size() : 0;
    const std::size_t chunk_room = std::min(sizeof chunk, room);
    if (chunk_room == 0) return {Outcome::kNoRoom, input.size() - in_left};
    char* o = chunk;
    std::size_t o_left = chunk_room;
    const std::size_t r = iconv(cd, &in, &in_left, &o, &o_left);
    const int err = errno;
    out.append(chunk, chunk_room - o_left);
    if (r != static_cast<std::size_t>(-1)) continue;
    const std::size_t consumed = input.size() - in_left;
    if (err == E2BIG) {
      if (chunk_room == sizeof chunk) continue;  // only the chunk was full
      return {Outcome::kNoRoom, consumed};
    }
    return {err == EINVAL ? Outcome::kIncomplete : Outcome::kInvalid, consumed};
  }
  return {Outcome::kDone, input.size()};
}

void report_invalid(const char* what, std::size_t offset) {
  char line[120];
  std::snprintf(line, sizeof line, "invalid %s text at byte %zu", what, offset);
  log_error(line);
}

// Logs a conversion that stopped on bad input.
void report_stop(const char* what, const Conversion& c) {
  if (c.outcome == Outcome::kInvalid || c.outcome == Outcome::kIncomplete) report_invalid(what, c.consumed);
}

// ---------------------------------------------------------------------------
// UTF-8 to GB text

// The references of the UTF-16 units of one four-byte GB18030 character.
std::string references_of(std::string_view four_bytes) {
  std::string units;
  convert_append(kGbEncoding, kUtf16Encoding, four_bytes, units, kUnlimited);
  if (units.size() != 2 && units.size() != 4) return "&#65533;";
  std::string refs;
  for (std::size_t k = 0; k + 1 < units.size(); k += 2) {
    char ref[12];
    std::snprintf(ref, sizeof ref, "&#%u;", byte_at(units, k) | (byte_at(units, k + 1) << 8));
    refs += ref;
  }
  return refs;
}

// Appends the GB form of UTF-8 text, characters outside GBK as references,
// whole characters only, while out stays within limit bytes.
Conversion utf8_to_gb_append(std::string_view utf8, std::string& out, std::size_t limit) {
  std::string gb18030;
  Conversion c = convert_append(kUtf8Encoding, kGbEncoding, utf8, gb18030, kUnlimited);
  if (c.outcome == Outcome::kNoConverter) return c;
  report_stop("UTF-8", c);
  for (std::size_t i = 0; i < gb18030.size();) {
    std::size_t n = 1;
    std::string refs;
    if (is_gb18030_four(gb18030, i)) {
      n = 4;
      refs = references_of(std::string_view(gb18030).substr(i, 4));
    } else if (is_gb_lead(byte_at(gb18030, i))) {
      n = 2;
    }
    const std::string_view piece = refs.empty() ? std::string_view(gb18030).substr(i, n) : refs;
    if (out.size() + piece.size() > limit) return {Outcome::kNoRoom, c.consumed};
    out += piece;
    i += n;
  }
  return c;
}

// GB text to UTF-8 through iconv only, stopping at the first bad byte.
Conversion gb_to_utf8_plain(std::string_view gb, std::string& out, std::size_t limit) {
  const Conversion c = convert_append(kGbEncoding, kUtf8Encoding, gb, out, limit);
  report_stop("GB", c);
  if (c.outcome == Outcome::kNoConverter) out.clear();
  return c;
}

// ---------------------------------------------------------------------------
// GB text with references to UTF-8

struct GbWalk {
  bool symbol = false;    // a single reference to a value up to kMaxSymbolValue
  bool complete = true;   // false when the output ran out of room
  bool bad_input = false; // something was replaced by U+FFFD
};

// Appends a piece of GB text that holds no references. Bytes that do not
// convert become U+FFFD and the walk goes on; a character cut by the end of
// the whole text is left out. False when the output ran out of room.
bool append_gb_run(std::string_view run, bool ends_text, std::string& out, std::size_t limit, GbWalk& walk) {
  while (!run.empty()) {
    const Conversion c = convert_append(kGbEncoding, kUtf8Encoding, run, out, limit);
    if (c.outcome == Outcome::kDone) return true;
    if (c.outcome == Outcome::kNoRoom) return false;
    if (c.outcome == Outcome::kIncomplete && ends_text) return true;
    const std::size_t k = c.consumed;
    const unsigned char bad = byte_at(run, k);
    if (bad < 0x80) {  // only without a converter
      if (out.size() + 1 > limit) return false;
      out += static_cast<char>(bad);
    } else {
      if (!append_utf8(out, kReplacement, limit)) return false;
      walk.bad_input = true;
    }
    run.remove_prefix(k + std::min(gb_char_len(run, k), run.size() - k));
  }
  return true;
}

GbWalk gb_to_utf8_append(std::string_view gb, std::string& out, std::size_t limit) {
  GbWalk walk;
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < gb.size();) {
    const CharReference ref = gb[i] == '&' ? parse_char_reference(gb, i) : CharReference{};
    if (ref.length == 0) {
      ++i;  // trail bytes are 0x40 or more, so never taken for '&'
      continue;
    }
    if (!append_gb_run(gb.substr(run_start, i - run_start), false, out, limit, walk)) {
      walk.complete = false;
      return walk;
    }
    std::uint32_t code_point = ref.code_point;
    if (ref.single && code_point <= kMaxSymbolValue) walk.symbol = true;
    if (code_point == 0 || code_point > kMaxCodePoint || is_high_surrogate(code_point) ||
        is_low_surrogate(code_point)) {
      code_point = kReplacement;
      walk.bad_input = true;
    }
    if (!append_utf8(out, code_point, limit)) {
      walk.complete = false;
      return walk;
    }
    i += ref.length;
    run_start = i;
  }
  walk.complete = append_gb_run(gb.substr(run_start), true, out, limit, walk);
  return walk;
}

void report_gb_walk(const GbWalk& walk) {
  if (walk.bad_input) log_error("invalid GB text or reference replaced by U+FFFD");
}

// Puts result (at most size - 1 bytes) into the caller's buffer.
std::size_t store(const std::string& result, char* buffer) {
  std::memcpy(buffer, result.data(), result.size());
  buffer[result.size()] = '\0';
  return result.size();
}

}  // namespace

// ---------------------------------------------------------------------------
// Character boundaries

std::size_t gb_char_len(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  if (text[i] == '&') {
    const CharReference ref = parse_char_reference(text, i);
    if (ref.length != 0) return ref.length;
  }
  if (is_gb_lead(byte_at(text, i)) && i + 1 < text.size()) {
    if (byte_at(text, i + 1) >= 0x40) return 2;
    if (is_gb18030_four(text, i)) return 4;
  }
  return 1;
}

std::size_t cut_on_char_boundary(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text.size();
  const bool utf8 = is_valid_utf8(text);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = 0;
    if (utf8) {
      const CharReference ref = text[i] == '&' ? parse_char_reference(text, i) : CharReference{};
      n = ref.length != 0 ? ref.length : utf8_seq_len(text, i);
    } else {
      n = gb_char_len(text, i);
    }
    if (i + n > max) break;
    i += n;
  }
  return i;
}

std::size_t bounded_copy(char* dst, std::size_t dst_size, std::string_view src) {
  if (!dst || dst_size == 0) return 0;
  const std::size_t n = cut_on_char_boundary(src, dst_size - 1);
  std::memcpy(dst, src.data(), n);
  dst[n] = '\0';
  return n;
}

// ---------------------------------------------------------------------------
// iconv conversions

int code_convert(const char* from, const char* to, const char* input, std::size_t input_length, char* output,
                 std::size_t output_size) {
  if (!output || output_size == 0) return 1;
  std::memset(output, 0, output_size);
  if (!from || !to || (!input && input_length != 0)) return 1;
  std::string out;
  const Conversion c = convert_append(from, to, std::string_view(input, input_length), out, output_size - 1);
  if (c.outcome == Outcome::kInvalid || c.outcome == Outcome::kIncomplete) {
    char line[160];
    std::snprintf(line, sizeof line, "conversion from %.40s to %.40s stopped at invalid byte %zu", from, to,
                  c.consumed);
    log_error(line);
  }
  store(out, output);
  return c.outcome == Outcome::kDone ? 0 : 1;
}

std::size_t lmu8togb(char* text, std::size_t size) {
  if (!text || size == 0) return 0;
  std::string out;
  const Conversion c = utf8_to_gb_append(std::string_view(text, strnlen(text, size)), out, size - 1);
  if (c.outcome == Outcome::kNoConverter) out.clear();
  return store(out, text);
}

std::size_t lmgbtou8(char* text, std::size_t size) {
  if (!text || size == 0) return 0;
  std::string out;
  gb_to_utf8_plain(std::string_view(text, strnlen(text, size)), out, size - 1);
  return store(out, text);
}

std::size_t lmgbtoutf8(const char* source, char* destination, std::size_t destination_size) {
  if (!destination || destination_size == 0) return 0;
  destination[0] = '\0';
  if (!source) return 0;
  const std::string_view text(source);
  if (isutf8(text.data(), text.size()) == text.size()) return bounded_copy(destination, destination_size, text);
  std::string out;
  gb_to_utf8_plain(text, out, destination_size - 1);
  return store(out, destination);
}

std::string utf8_to_gb(std::string_view utf8) {
  std::string out;
  utf8_to_gb_append(utf8, out, kUnlimited);
  return out;
}

std::string gb_to_utf8(std::string_view gb) {
  std::string out;
  report_gb_walk(gb_to_utf8_append(gb, out, kUnlimited));
  return out;
}

int ugbtoutf8(const char* source, char* destination, std::size_t length, std::size_t destination_size) {
  if (!destination || destination_size == 0) return 0;
  destination[0] = '\0';
  if (!source) return 0;
  std::string out;
  const GbWalk walk = gb_to_utf8_append(std::string_view(source, strnlen(source, length)), out, destination_size - 1);
  report_gb_walk(walk);
  store(out, destination);
  return walk.symbol ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Checks and counting

std::size_t isutf8(const char* data, std::size_t length, int mode) {
  if (!data) length = 0;
  const std::string_view text(data ? data : "", length);
  std::size_t i = 0;
  std::size_t width = 0;
  while (i < length) {
    const unsigned char c = byte_at(text, i);
    if (c < 0x80) {
      ++i;
      width += 1;
    } else if ((c >> 4) == 0xE && i + 2 < length && is_continuation(byte_at(text, i + 1)) &&
               is_continuation(byte_at(text, i + 2))) {
      i += 3;
      width += 2;
    } else {
      break;
    }
  }
  if (mode == 1) return i == length ? width : 0;
  return i;
}

int lmyjcd(const char* text, int count) {
  if (!text) return 0;
  const bool counting = count == kCountAllCharacters;
  const int wanted = counting ? kCountAllCharacters : count;
  int offset = 0;
  int chars = 0;
  while (chars < wanted && text[offset] != '\0') {
    // A lead byte before the terminator is counted alone, never stepped over it.
    const bool pair = static_cast<unsigned char>(text[offset]) > 0x80 && text[offset + 1] != '\0';
    offset += pair ? 2 : 1;
    ++chars;
  }
  return counting ? chars : offset;
}

// ---------------------------------------------------------------------------
// UTF-16 and code points to UTF-8

int unicode_to_utf8_one(std::uint32_t code_point, char* output, std::size_t size) {
  if (!output || size == 0) return 0;
  char buf[4];
  const std::size_t n = encode_utf8(code_point, buf);
  if (n + 1 > size) {
    output[0] = '\0';
    return 0;
  }
  std::memcpy(output, buf, n);
  output[n] = '\0';
  return static_cast<int>(n);
}

std::size_t unicode_to_utf8(const std::uint16_t* units, char* output, std::size_t output_size) {
  if (!output || output_size == 0) return 0;
  output[0] = '\0';
  if (!units) return 0;
  std::string out;
  for (std::size_t i = 0; i < kMaxUtf16Units && units[i] != 0;) {
    std::uint32_t code_point = units[i++];
    if (is_high_surrogate(code_point) && i < kMaxUtf16Units && is_low_surrogate(units[i]))
      code_point = join_surrogates(code_point, units[i++]);
    if (!append_utf8(out, code_point, output_size - 1)) break;
  }
  return store(out, output);
}

std::size_t getutf8str(const char* source, std::size_t length, std::size_t start, std::size_t end, char* output,
                       std::size_t output_size) {
  std::size_t used = 0;
  if (output && output_size != 0) output[0] = '\0';
  if (!source) return 0;
  const std::string_view text(source, length);
  std::size_t i = 0;
  while (i < length) {
    const std::size_t n = utf8_seq_len(text, i);
    if (n == 0) break;  // invalid or cut: left for the caller to see
    if (i >= start) {
      if (byte_at(text, i) < 0x20) {
        ++i;
        break;
      }
      if (!output || used + n + 1 > output_size) break;
      std::memcpy(output + used, source + i, n);
      used += n;
      output[used] = '\0';
    }
    i += n;
    if (i >= end) break;
  }
  return i;
}

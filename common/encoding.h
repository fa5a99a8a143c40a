// GB text (GB2312/GBK with "&#%d;" references), UTF-8 and UTF-16 conversions.
//
// Inside the input-method process all text is GB text: a byte of 0x81 or
// more followed by a byte of 0x40 or more is one two-byte character, any
// other byte an ASCII character, and a character that GBK lacks travels as
// decimal references to its UTF-16 code units ("&#%d;", a surrogate pair as
// two references; the last reference of a text may omit the ';').
//
// Every function here that writes into a caller's buffer takes the size of
// that buffer, writes whole characters only and always terminates it.
// The conversions may run on any thread at the same time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The iconv names of the two encodings.
inline constexpr char kGbEncoding[] = "GB18030";
inline constexpr char kUtf8Encoding[] = "UTF-8";

// The longest prefix length <= max that does not split a character. Valid
// UTF-8 is cut on UTF-8 boundaries, anything else as GB text, never inside
// an "&#%d;" reference (nor between the two references of a surrogate pair).
std::size_t cut_on_char_boundary(std::string_view text, std::size_t max);

// Copies at most dst_size - 1 bytes of src, cut on a character boundary, and
// terminates dst. Returns the bytes copied.
std::size_t bounded_copy(char* dst, std::size_t dst_size, std::string_view src);

// Length of the GB character at text[i]: 2 for a two-byte character, the
// whole reference for "&#%d;" (both references of a surrogate pair), 4 for
// a four-byte GB18030 sequence, else 1. 0 when i is at or past the end.
std::size_t gb_char_len(std::string_view text, std::size_t i);

// Converts input_length bytes of input with iconv, from one encoding name to
// another, into output (cleared first, at most output_size - 1 bytes, always
// terminated). Returns 0 when everything was converted, 1 when the converter
// cannot be opened or the conversion stopped early (invalid input or no
// room); what was converted before that point stays in output. No reference
// handling: see utf8_to_gb and gb_to_utf8 for GB text.
int code_convert(const char* from, const char* to, const char* input, std::size_t input_length,
                 char* output, std::size_t output_size);

// Converts the zero-terminated UTF-8 text in place to GB text, characters
// outside GBK as references. The result holds at most size - 1 bytes (the
// conversion stops before the first character that does not fit and at the
// first invalid sequence); it is empty when no converter can be opened.
// Returns the result's length.
std::size_t lmu8togb(char* text, std::size_t size);

// Converts the zero-terminated GB text in place to UTF-8 (references stay as
// they are; ugbtoutf8 resolves them). Limits and failures as lmu8togb.
std::size_t lmgbtou8(char* text, std::size_t size);

// Copies source into destination as UTF-8: unchanged when it passes isutf8,
// otherwise converted from GB as lmgbtou8 does. Returns the result's length.
std::size_t lmgbtoutf8(const char* source, char* destination, std::size_t destination_size);

// Whether the first length bytes are UTF-8 made of ASCII bytes and
// three-byte sequences only (two- and four-byte sequences do not count).
// mode 1: the display width (1 per ASCII byte, 2 per three-byte character)
// when the whole text passes, else 0. Other modes: length when the whole
// text passes, else the offset of the first failing byte.
std::size_t isutf8(const char* data, std::size_t length, int mode = 0);

// The count that makes lmyjcd count characters instead.
inline constexpr int kCountAllCharacters = 1000;

// For a GB text, the byte offset just after its first count characters (a
// character is two bytes when its first byte is above 0x80), at most the
// text's length. With count kCountAllCharacters, the number of characters
// instead (at most kCountAllCharacters).
int lmyjcd(const char* text, int count);

// Writes the UTF-8 form of one code point (1 to 4 bytes) and a zero byte
// into output, which holds size bytes. A surrogate or a value above 0x10FFFF
// is written as U+FFFD. Returns the bytes written before the zero byte; 0,
// with output left empty, when they do not fit.
int unicode_to_utf8_one(std::uint32_t code_point, char* output, std::size_t size);

// The most UTF-16 units unicode_to_utf8 reads.
inline constexpr std::size_t kMaxUtf16Units = 300;

// Converts a zero-terminated array of UTF-16 code units (at most
// kMaxUtf16Units) to UTF-8 in output (made empty first, at most
// output_size - 1 bytes, whole characters). Surrogate pairs are joined; a
// lone surrogate becomes U+FFFD. Returns the output length.
std::size_t unicode_to_utf8(const std::uint16_t* units, char* output, std::size_t output_size);

// Converts the first length bytes of a GB text with references (stopping at
// a zero byte) to UTF-8 in destination (made empty first, at most
// destination_size - 1 bytes, whole characters). Invalid bytes, lone
// surrogates and out-of-range references become U+FFFD; a character cut by
// length is left out. Returns 1 when the text held a reference to a single
// value of 0x30FF or below (the drawing code then uses the symbol font),
// else 0.
int ugbtoutf8(const char* source, char* destination, std::size_t length, std::size_t destination_size);

// Copies a piece of whole characters of the UTF-8 text source (length
// bytes) into output (at most output_size - 1 bytes, terminated). Nothing is
// copied before offset start; once copying has begun a control byte (below
// 0x20) ends the piece and is consumed. An invalid byte, or a character that
// does not fit into output, ends the walk without being consumed; the walk
// also ends once it has reached end. Returns the offset where it stopped,
// which the caller passes as the next start.
std::size_t getutf8str(const char* source, std::size_t length, std::size_t start, std::size_t end,
                       char* output, std::size_t output_size);

// GB text with references to UTF-8, as ugbtoutf8 but without a size limit.
std::string gb_to_utf8(std::string_view gb);

// UTF-8 to GB text with references, as lmu8togb but without a size limit.
std::string utf8_to_gb(std::string_view utf8);

// The syllable text table ("pyqspmb.txt" in the Pinyin region): lines of a
// syllable's Pinyin text, blanks and its two-byte code. The parser turns
// typed letters into codes through it and the matching turns codes back
// into text, hundreds of times a key, so both go through an index built
// from the table. The index is rebuilt whenever its source may have
// changed: another region, a load or reload of the block
// (data_load_generation), or a writer of the table that calls
// note_pinyin_tables_changed(). Lookups give exactly what a walk of the
// table in line order gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

// Writers of the syllable text table call this after writing.
void note_pinyin_tables_changed();

// Longest syllable text that is kept (longer lines are cut to it).
inline constexpr std::size_t kSyllableTextMax = 15;
// Bytes of a syllable table image.
inline constexpr std::size_t kSyllableTableBytes = 3840;

// The code (initial code, final id) of the first line whose text is exactly
// `letters`; false when there is none.
bool syllable_code_of(const char* region, std::string_view letters, char code[2]);

// The text of a code: the first line that has it when `first` is set, else
// the last. Empty when no line has it. The view points into the index and
// stays valid until the table changes.
std::string_view syllable_text_of(const char* region, const char code[2], bool first);

// Calls f(text, code) for every line, in line order.
void for_each_syllable_line(const char* region, const std::function<void(std::string_view, const char*)>& f);

// The index (in line order) of the first line with the code, or -1.
int first_line_of(const char* region, const char code[2]);
// The text of the last line with the code that comes before line `before`
// (every line when before is negative); empty when none.
std::string_view last_text_before(const char* region, const char code[2], int before);

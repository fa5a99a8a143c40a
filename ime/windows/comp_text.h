// Small routines that turn the engines' composition state into what the
// composition, status and candidate windows draw: the Pinyin display string
// with the caret's pixel position, the phrase part of the candidate line, the
// split of the line at its first CJK Extension-A candidate, the hover mark,
// the vertical list's line gap and the strict point-in-rectangle test.
//
// They keep no state of their own; all run on the main thread.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ime/engine/window_seam.h"  // RECT, POINT

// ---- Measuring --------------------------------------------------------------------

// Width in pixels of `length` bytes of GB text in the current font. The
// default measures with GetTextExtentExPointA; tests put a fixed-width
// double in its place.
using TextWidthFn = int (*)(const char* gb_text, int length);
// Installs a measurer (null restores the default); returns the previous one.
TextWidthFn set_text_width_fn(TextWidthFn fn);
int text_width(const char* gb_text, int length);
int text_width(std::string_view gb_text);

// The longest prefix of `text` that is at most `max_width` pixels wide, cut
// on a character boundary (GB characters and whole "&#%d;" references stay
// whole). When something had to be left out, "…" is put behind the prefix
// and the prefix is shortened until both fit.
std::string fit_text(std::string_view text, int max_width);

// ---- The Pinyin display string ------------------------------------------------------

inline constexpr std::size_t kSpqpyxsSize = 300;
extern char spqpyxs[kSpqpyxsSize];  // what getpyxs built last
// Double Pinyin: 1 when one typed key stands for each converted character.
extern std::int32_t spbzd;

// Builds the Pinyin composition string (converted characters, then the
// keys not yet converted) into `out` (capacity bytes, always terminated,
// cut on a character boundary) and returns the pixel width of the text up
// to the caret: 1 when the caret is at offset 0, 0 in the digit state of
// full Pinyin.
int getpyxs(char* out, std::size_t capacity = kSpqpyxsSize);

// ---- The candidate line ---------------------------------------------------------------

// Number of leading bytes of the candidate line that belong to phrase
// candidates (the painters draw those over the grey line in the candidate
// colour).
int getspzccd(const char* line);

// The Extension-A scratch area behind the Extension-A code table.
inline constexpr std::uint32_t kExtAScratchOffset = 0x5400;  // from lmmem0.uwb_off
inline constexpr std::size_t kExtAScratchSize = 3072;
inline constexpr std::size_t kExtAPartSize = 256;    // parts 1 and 2: text + NUL
inline constexpr std::size_t kExtAPart2 = 256;       // offset of part 2
inline constexpr std::size_t kExtAUtf16 = 512;       // offset of the UTF-16 part
inline constexpr std::size_t kExtAUtf16Units = 128;  // units incl. the two ending zeros
inline constexpr std::size_t kExtATable = 768;       // one u16 per Extension-A candidate
inline constexpr std::size_t kExtATableUnits = (kExtAScratchSize - kExtATable) / 2;

// The split as plain values: part 1 (GB text before the first Extension-A
// candidate), part 2 (from it on) and part 2 in UTF-16, "99" pairs replaced
// by the candidates' code units from `table` starting at `first_unit`.
struct ExtASplit {
  std::string part1;
  std::string part2;
  std::u16string utf16;
};
ExtASplit split_extension_a(std::string_view line, std::int64_t page_count, std::int64_t ext_count,
                            std::int64_t first_unit, const std::uint16_t* table, std::size_t table_units);

// The Extension-A form of a candidate item: its last character (the "99"
// placeholder) replaced by the reference "&#%d;" to the code unit that the
// scratch table holds for Extension-A candidate `table_index` (0..127) of
// the page. The item comes back unchanged without such a unit.
inline constexpr int kExtAItemEntries = 128;
std::string extension_a_item(std::string item, int table_index, const char* data);

// Fills the scratch area `buf` (kExtAScratchSize bytes) from lumo.cand_line,
// lm18hz1 and lm18hz0: each part cut to 255 bytes on a character boundary,
// the UTF-16 part to 126 units. `data` is the data block (unused).
void xs18hz(char* buf, char* data);

// ---- Drawing helpers and geometry ------------------------------------------------------

// The hover mark: the left and right edges of `rect`, top to bottom, with the
// light graphics context.
void hx2(Drawable drawable, RECT rect);

// Line gap of a vertical candidate list by the font class: above 13 -> 1,
// 12 and 13 -> 2, 9 to 11 -> 4, below 9 -> 8.
int getcompY();
int comp_line_gap(int font_class);

// True when the point lies strictly inside: points on an edge are outside.
bool PtInRect(const RECT* rect, POINT point);

// The composition text routines the windows draw with.
#include "ime/windows/comp_text.h"

#include <algorithm>
#include <cstring>

#include "common/encoding.h"
#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/shared_state.h"
#include "ime/engine/selection.h"
#include "ime/drawing/text_draw.h"
#include "ime/display/x_display.h"

// Turns the composition state in lumo, pyouthz and the page tables into strings, byte offsets and
// pixel widths for the window painters. Widths go through g_measure, so set_text_width_fn affects
// fit_text and getpyxs alike. getpyxs joins the converted characters with the remaining keys and
// measures up to the caret, while getspzccd and split_extension_a cut the candidate line at a
// label. xs18hz stores that split in a scratch area whose code table must already be filled,
// because the table is read from the same buffer.
char spqpyxs[kSpqpyxsSize] = {};
std::int32_t spbzd = 0;

namespace {

// "…" in GB.
constexpr char kEllipsis[] = "\xA1\xAD";

int measure_default(const char* gb_text, int length) {
  SIZE size{0, 0};
  GetTextExtentExPointA(gb_text, length, &size);
  return size.cx;
}

TextWidthFn g_measure = &measure_default;

// Stops at the capacity when there is no terminator, so a completely filled buffer is not read
// past its end.
std::string_view bounded_view(const char* text, std::size_t capacity) {
  return std::string_view(text, ::strnlen(text, capacity));
}

// Index of the first label `digit` followed by ':' in `line`, or npos.
std::size_t find_label(std::string_view line, char digit) {
  // Steps by whole characters so that a trailing byte of a multi-byte character is not taken for a
  // label digit. The step is at least 1, so the scan always ends.
  for (std::size_t i = 0; i + 1 < line.size(); i += std::max<std::size_t>(gb_char_len(line, i), 1)) {
    if (line[i] == digit && line[i + 1] == ':') return i;
  }
  return std::string_view::npos;
}

void write_part(char* dst, std::string_view text) { bounded_copy(dst, kExtAPartSize, text); }

}  // namespace

TextWidthFn set_text_width_fn(TextWidthFn fn) {
  TextWidthFn old = g_measure;
  g_measure = fn ? fn : &measure_default;
  return old;
}

int text_width(const char* gb_text, int length) {
  if (!gb_text || length <= 0) return 0;
  return g_measure(gb_text, length);
}

int text_width(std::string_view gb_text) {
  return text_width(gb_text.data(), static_cast<int>(std::min<std::size_t>(gb_text.size(), kTextMaxBytes)));
}

std::string fit_text(std::string_view text, int max_width) {
  text = text.substr(0, cut_on_char_boundary(text, kTextMaxBytes));
  if (text_width(text) <= max_width) return std::string(text);
  // Room left for the prefix beside the ellipsis: a max_width of 100 and an ellipsis of 16 leave
  // 84. If not even the first character fits, the ellipsis is returned alone.
  const int room = max_width - text_width(kEllipsis);
  // Character starts, so the cut never splits a character or a reference.
  std::size_t best = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = i + std::max<std::size_t>(gb_char_len(text, i), 1);
    if (text_width(text.substr(0, next)) > room) break;
    best = next;
    i = next;
  }
  return std::string(text.substr(0, best)) + kEllipsis;
}

int getpyxs(char* out, std::size_t capacity) {
  if (!out || capacity == 0) return 0;
  const std::string_view keys = bounded_view(lumo.keys, sizeof lumo.keys);
  const std::size_t key_count = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(lumo.key_count, 0)),
                                                      keys.size());
  const std::size_t caret_key = static_cast<std::size_t>(std::clamp<std::int64_t>(pygbwz, 0, key_count));
  const bool double_pinyin = szsj1.double_pinyin == 1;
  std::string text;
  std::size_t caret = 0;
  // In the digit state the keys are shown as typed. Full Pinyin returns 0, on which draw_first_row
  // draws no caret; double Pinyin puts the caret behind the last key.
  if (szbz10 > 0) {
    text = std::string(keys.substr(0, key_count));
    if (!double_pinyin) {
      bounded_copy(out, capacity, text);
      return 0;
    }
    caret = text.size();
  } else {
    const std::string_view converted = bounded_view(pyouthz, kPyouthzSize);
    const std::size_t L = converted.size();
    const std::size_t n = L / 2;
    text = std::string(converted);
    if (double_pinyin) {
      // With spbzd 1 a converted character replaces one key but takes two bytes, so n keys are
      // skipped and the caret moves n bytes right: 2 characters and caret key 5 give offset 7,
      // which is 4 bytes of text and 3 keys. Otherwise two keys become two bytes and the offset
      // stays.
      const std::size_t from = std::min(spbzd == 1 ? n : L, key_count);
      text += keys.substr(from, key_count - from);
      caret = spbzd == 1 ? caret_key + n : caret_key;
    } else {
      // inbuft[n] is the key index where the unconverted keys start. With 2 characters, inbuft[2]
      // at 5, 8 keys and the caret at key 6, three keys are appended, one of them before the
      // caret, so the offset is 4 + 1 = 5.
      const std::size_t from = n < kInbuftSize ? std::min<std::size_t>(inbuft[n], key_count) : key_count;
      text += keys.substr(from, key_count - from);
      const std::size_t appended = key_count - from;
      const std::size_t before = caret_key >= key_count ? appended : std::min(appended, caret_key > from ? caret_key - from : 0);
      caret = L + before;
    }
  }
  const std::size_t copied = bounded_copy(out, capacity, text);
  caret = std::min(caret, copied);
  if (caret == 0) return 1;
  return text_width(out, static_cast<int>(std::min(caret, kTextMaxBytes)));
}

int getspzccd(const char* line) {
  if (!line) return 0;
  const std::string_view text = bounded_view(line, kLineSize);
  const int n = static_cast<int>(text.size());
  if (pyczzs0 == hzcs) return n;
  if (fys < 0 || fys + 1 >= kMaxPages) return 0;
  const std::int32_t a = hzcs1[fys];
  const std::int32_t b = hzcs1[fys + 1];
  if (a >= pyczzs0) return 0;
  if (b <= pyczzs0 || b - a <= 0) return n;
  // hzcs1 holds the index of each page's first candidate. If the page starts at 5 and pyczzs0 is
  // 7, two phrases are on it and the cut falls on label 3.
  const std::int32_t phrases_here = pyczzs0 - a;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const char c = text[i];
    if (c >= '1' && c <= '9' && text[i + 1] == ':' && c - '0' > phrases_here) return static_cast<int>(i);
  }
  return n;
}

ExtASplit split_extension_a(std::string_view line, std::int64_t page_count, std::int64_t ext_count,
                            std::int64_t first_unit, const std::uint16_t* table, std::size_t table_units) {
  ExtASplit split;
  if (first_unit != 0 || ext_count >= page_count) {
    split.part2 = std::string(line);
  } else {
    // The Extension-A candidates come last on the page: 2 of 5 candidates give label 4, so items 1
    // to 3 go to part 1. If the label is not found, part 2 stays empty.
    const std::int64_t label = page_count - ext_count + 1;
    const std::size_t at = (label >= 1 && label <= 9) ? find_label(line, static_cast<char>('0' + label))
                                                       : std::string_view::npos;
    if (at == std::string_view::npos) {
      split.part1 = std::string(line);
    } else {
      split.part1 = std::string(line.substr(0, at));
      split.part2 = std::string(line.substr(at));
    }
  }
  std::int64_t c = first_unit;
  const std::string& p = split.part2;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '9' && i + 1 < p.size() && p[i + 1] == '9') {
      // Each pair uses up one table index even when it lies outside the table and gives a question
      // mark, so later pairs keep their own entries.
      const bool known = table && c >= 0 && static_cast<std::size_t>(c) < table_units;
      split.utf16.push_back(known ? static_cast<char16_t>(table[c]) : u'?');
      ++c;
      ++i;
    } else {
      split.utf16.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[i])));
    }
  }
  return split;
}

void xs18hz(char* buf, char* /*data*/) {
  if (!buf) return;
  std::uint16_t table[kExtATableUnits];
  std::memcpy(table, buf + kExtATable, sizeof table);
  const ExtASplit split = split_extension_a(bounded_view(lumo.cand_line, sizeof lumo.cand_line), lumo.page_count,
                                            lm18hz1, lm18hz0, table, kExtATableUnits);
  write_part(buf, split.part1);
  write_part(buf + kExtAPart2, split.part2);
  // Two units stay free and out starts zeroed, so the block ends in two zeros and no units of an
  // earlier line remain.
  const std::size_t units = std::min(split.utf16.size(), kExtAUtf16Units - 2);
  std::uint16_t out[kExtAUtf16Units] = {};
  for (std::size_t i = 0; i < units; ++i) out[i] = static_cast<std::uint16_t>(split.utf16[i]);
  std::memcpy(buf + kExtAUtf16, out, sizeof out);
}

std::string extension_a_item(std::string item, int table_index, const char* data) {
  if (!data || table_index < 0 || table_index >= kExtAItemEntries || lmmem0.uwb_off == 0) return item;
  std::uint16_t unit = 0;
  std::memcpy(&unit, data + lmmem0.uwb_off + kExtAScratchOffset + kExtATable + 2 * table_index, sizeof unit);
  if (unit == 0 || item.size() < 2) return item;
  // Drops the two placeholder bytes before the reference to the unit is appended.
  item.resize(item.size() - 2);
  item += "&#" + std::to_string(unit) + ";";
  return item;
}

void hx2(Drawable drawable, RECT rect) {
  if (!display || !drawable || !HZServer_lightGC) return;
  XDrawLine(display, drawable, HZServer_lightGC, rect.left, rect.top, rect.left, rect.bottom);
  XDrawLine(display, drawable, HZServer_lightGC, rect.right, rect.top, rect.right, rect.bottom);
}

int comp_line_gap(int font_class) {
  if (font_class > 13) return 1;
  if (font_class >= 12) return 2;
  if (font_class >= 9) return 4;
  return 8;
}

int getcompY() { return comp_line_gap(lmclersj0.font_class); }

bool PtInRect(const RECT* rect, POINT point) {
  if (!rect) return false;
  return rect->left < point.x && point.x < rect->right && rect->top < point.y && point.y < rect->bottom;
}

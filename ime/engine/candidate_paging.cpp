/*
 * Lays out one page of the candidate list into lumo.cand_line (labels, hints and texts) and
 * lumo.page_texts (texts alone). fyhzcz selects the font, may reorder the list through outdzpx,
 * and calls fyhzcz0, which either cuts fixed pages of ten or hands over to fyhzcz1 to pack
 * candidates by measured width. Width-packed pages have no computable start, so each layout
 * records where the next page begins, and a new list must be laid out from page 0 first. The page
 * number travels between these functions in the shared fys.
 */
#include "ime/engine/candidate_paging.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/datablock.h"
#include "common/debuglog.h"
#include "common/encoding.h"
#include "common/settings.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/window_seam.h"

namespace {

constexpr int kTenPerPage = 10;
// Lies above any offset in the 7600-byte buffer, so it cannot be mistaken for a cut position
// returned by outdzpx.
constexpr int kReorderImpossible = 100000;

// Pages whose start is recorded for the list now in hzcbuf: page 0 always,
// page p + 1 once page p was laid out. Guards against stale records of an
// earlier list.
int g_pages_recorded = 0;

bool wubi_mode() { return szsj1.pinyin_mode == 0 && fywbbz.load() == 0; }

// A fixed text buffer of lumo filled with bounds: an append either fits
// whole (with the NUL) or is refused.
class LineBuffer {
 public:
  LineBuffer(char* data, std::size_t size) : data_(data), size_(size) { data_[0] = '\0'; }
  bool append(std::string_view bytes) {
    if (length_ + bytes.size() + 1 > size_) return false;
    std::memcpy(data_ + length_, bytes.data(), bytes.size());
    length_ += bytes.size();
    data_[length_] = '\0';
    return true;
  }
  // Only ever shortens; fyhzcz1 uses it to take back an entry that turned out too wide.
  void truncate(std::size_t length) {
    length_ = std::min(length, length_);
    data_[length_] = '\0';
  }
  std::size_t length() const { return length_; }
  // Leaves out the NUL: an empty 600-byte line has room for 599 bytes.
  std::size_t room() const { return size_ - 1 - length_; }
  std::string_view view() const { return std::string_view(data_, length_); }

 private:
  char* data_;
  std::size_t size_;
  std::size_t length_ = 0;
};

// The tenth candidate is labelled '0', or 'J' when letters are used.
char page_label(int index_on_page) {
  if (szbz10 == 1) return static_cast<char>('A' + index_on_page);
  return index_on_page == 9 ? '0' : static_cast<char>('1' + index_on_page);
}

// Width in pixels of GB text in the current font, references measured as
// one placeholder character.
int measure(std::string_view text) {
  std::string copy(text);
  int length = static_cast<int>(copy.size());
  if (copy.find("&#") != std::string::npos) {
    // A reference takes at least three bytes ("&#" and a digit) and becomes two, so the result
    // never outgrows the source; the extra byte is for the NUL.
    std::string measured(copy.size() + 1, '\0');
    length = static_cast<int>(lmgbtogb(copy.c_str(), measured.data()) - measured.data());
    copy.swap(measured);
  }
  SIZE size{0, 0};
  GetTextWH(copy.c_str(), length, &size);
  return size.cx;
}

// All items of the text, at most `limit` of them.
std::vector<CandidateItem> read_items(std::string_view text, int limit) {
  // The items are views into `text`, so the buffer must stay unchanged while they are in use.
  std::vector<CandidateItem> items;
  std::size_t offset = 0;
  CandidateItem item;
  while (static_cast<int>(items.size()) < limit && next_candidate_item(text, offset, item)) {
    items.push_back(item);
  }
  return items;
}

// The Extension-A candidates (hz18 of them end the list) on and before the
// page of candidates [first, first + count).
void set_extension_a_counts(int first, int count) {
  lm18hz1 = 0;
  lm18hz0 = 0;
  if (hz18 <= 0) return;
  // With 30 candidates, the last 5 of them Extension-A, the run starts at 25. A page of 9 from 20
  // ends at 29 and gives lm18hz1 = 4, lm18hz0 = 0; the next page, holding candidate 29 alone,
  // gives 5 and 4.
  const std::int64_t run_start = std::max<std::int64_t>(0, hzcs - hz18);
  const std::int64_t end = first + count;
  if (end <= run_start) return;
  lm18hz1 = end - run_start;
  lm18hz0 = std::max<std::int64_t>(0, first - run_start);
}

void clear_lines() {
  lumo.page_texts[0] = '\0';
  lumo.cand_line[0] = '\0';
  std::memset(lumo.page_texts, 0, 199);
  std::memset(lumo.cand_line, 0, 199);
}

void trim_trailing_blanks(char* line) {
  std::size_t length = strnlen(line, kLineSize - 1);
  while (length > 0 && static_cast<unsigned char>(line[length - 1]) <= 0x20) --length;
  line[length] = '\0';
}

// The largest prefix of `line` (cut on a character boundary) whose width
// stays below `limit`; at least nothing.
std::size_t longest_fitting_prefix(std::string_view line, int limit) {
  std::size_t length = line.size();
  while (length > 0) {
    length = cut_on_char_boundary(line, length);
    if (measure(line.substr(0, length)) < limit) break;
    // With a limit of zero or less even the empty prefix is too wide; stopping here keeps the
    // unsigned length from wrapping below zero.
    if (length == 0) break;
    --length;
  }
  return length;
}

}  // namespace

// Replaces each reference by one two-byte placeholder and copies all other bytes. The result
// points at the written NUL, so a caller gets the length by subtracting the destination.
char* lmgbtogb(const char* source, char* destination) {
  if (!destination) return nullptr;
  char* out = destination;
  if (!source) {
    *out = '\0';
    return out;
  }
  // Reads a reference at p ("&#" and digits, then ';' or the text's end);
  // returns its value and moves p past it, or -1 when p holds none.
  auto read_reference = [](const char*& p) -> long {
    if (p[0] != '&' || p[1] != '#') return -1;
    const char* q = p + 2;
    if (*q < '0' || *q > '9') return -1;
    long value = 0;
    while (*q >= '0' && *q <= '9') {
      // Once the value reaches 0x110000 further digits are skipped but not added, so a long run of
      // digits cannot overflow.
      if (value < 0x110000) value = value * 10 + (*q - '0');
      ++q;
    }
    if (*q == ';') {
      ++q;
    } else {
      q += std::strlen(q);  // an unterminated reference takes the rest
    }
    p = q;
    return value;
  };
  const char* p = source;
  while (*p) {
    const long value = read_reference(p);
    if (value < 0) {
      *out++ = *p++;
      continue;
    }
    *out++ = static_cast<char>(0xB5);
    *out++ = static_cast<char>(0xB5);
    // A surrogate pair is one character written as two references: "&#55356;&#57088;" yields a
    // single placeholder. If no low half follows, p stays put and the next reference is handled on
    // its own.
    if (value >= 0xD800 && value <= 0xDBFF) {
      const char* low = p;
      const long second = read_reference(low);
      if (second >= 0xDC00 && second <= 0xDFFF) p = low;
    }
  }
  *out = '\0';
  return out;
}

int candidate_line_width() {
  int width = 0;
  if (bigkeybz == 1) {
    // Takes two thirteenths and 10 pixels off lumoskx: 1300 gives 1300 - 200 - 10 = 1090.
    return lumoskx - 2 * lumoskx / 13 - 10;
  }
  switch (szsj1.window_style) {
    case 0:
      width = rchp.left - rcResult.left;
      // A gap outside 200 to xStatusWi - 35 is replaced by that upper end: with xStatusWi at 600,
      // a gap of 150 becomes 565.
      if (width < 200 || width >= xStatusWi - 34) width = xStatusWi - 35;
      break;
    case 1:
      width = xStatusWi - 160;
      break;
    default: {
      static constexpr int kByLevel[] = {0, 1000, 1400, 1800, 2200};
      const int font_class = lmclersj0.font_class;
      // Levels 1 to 4 take precedence over the font class; entry 0 of the table is never read.
      if (qvckbli >= 1 && qvckbli <= 4) {
        width = kByLevel[qvckbli];
      } else if (font_class >= 14) {
        width = 760;
      } else if (font_class >= 12) {
        width = 680;
      } else if (font_class >= 9) {
        width = 600;
      } else {
        width = 520;
      }
      if (rcResult.left >= 1 && rcResult.left <= 49) width -= rcResult.left;
      // Comes after the margin was subtracted, so these two window styles get the full 800.
      if (wubi_mode() && (szsj1.window_style == 2 || szsj1.window_style == 4) && qvckbli == 0) {
        width = 800;
      }
      break;
    }
  }
  // Only level 0 is range-checked; otherwise the 2200 of level 4 would be thrown back to 600.
  if (qvckbli == 0 && (width < 20 || width > 1800)) width = 600;
  return width;
}

// Gives an upper limit, since fyhzcz1 may end a page earlier for lack of width. A setting outside
// 3 to 10 falls back to 3, so 11 gives 3 and not 10.
int candidates_per_page() {
  if (bigkeybz == 1) return 10;
  if (wubi_mode() && (szsj1.window_style == 2 || szsj1.window_style == 4)) {
    const int wanted = szsj1.two_window_candidates;
    return (wanted < 3 || wanted > 10) ? 3 : wanted;
  }
  return 9;
}

int fyhzcz(int page, char* block) {
  // The font must be selected before the layout, because fyhzcz1 measures with the current font.
  lmsetfont(bigkeybz == 1 ? 8 : 1);
  if (wubi_mode()) return fyhzcz0(page, block);

  const int requested = page;
  // A negative request encodes a page as -page - 1: -1 is page 0 and -2 is page 1. The sign
  // chooses the order: phrases first for page 0, single characters first for -1.
  const int m = page >= 0 ? page : -page - 1;
  fys = m;
  // Reordering happens only before page 0 is laid out, since it moves items and would invalidate
  // recorded byte offsets. strchr also finds the terminating NUL, hence the separate test for a
  // zero wParam9.
  if (m == 0 && zdycd == 0 && std::strchr("-<!=>\"", wParam9) != nullptr && wParam9 != 0) {
    outdzpx(page >= 0 ? 0 : -1);
  }
  const int count = fyhzcz0(m, block);
  // The layout leaves in fys the page it used. If that is the wanted one, the signed request is
  // restored, so -1 stays -1; otherwise the request moves one step towards zero, 5 to 4 or -3 to
  // -2.
  if (fys != m) {
    fys = requested > 0 ? requested - 1 : (requested < 0 ? requested + 1 : 0);
  } else {
    fys = requested;
  }
  return count;
}

int fyhzcz0(int page, char* block) {
  clear_lines();
  if (!hzcbuf || hzcs <= 0) {
    lm18hz1 = lm18hz0 = 0;
    return 0;
  }
  const bool ten_per_page = (szsj1.window_style == 3 || sfhbz != 0) && bigkeybz != 1;
  // fyhzcz1 takes its page from fys, not from a parameter, so this must precede the call.
  fys = page;
  if (!ten_per_page) return fyhzcz1(block);

  const std::vector<CandidateItem> items = read_items(candidate_text(), hzcs);
  // The buffer decides: a count above the items really present is lowered before the pages are
  // computed.
  if (static_cast<int>(items.size()) < hzcs) hzcs = static_cast<int>(items.size());
  if (hzcs <= 0) return 0;

  // 20 candidates give last page 1, 21 give 2.
  const int last = (hzcs - 1) / kTenPerPage;
  page = std::clamp(page, 0, last);
  fys = page;
  lumo.prev_page = page > 0 ? 1 : 0;
  lumo.next_page = page < last ? 1 : 0;

  LineBuffer line(lumo.cand_line, kLineSize);
  LineBuffer texts(lumo.page_texts, kLineSize);
  const bool pad_to_keys = wubi_mode();
  const int first = page * kTenPerPage;
  const int end = std::min(hzcs, first + kTenPerPage);
  int count = 0;
  for (int m = first; m < end; ++m) {
    const CandidateItem& item = items[static_cast<std::size_t>(m)];
    std::string entry;
    entry += page_label(m - first);
    entry += ':';
    entry += item.hint;
    // Pads hints to the number of typed keys, at most 9, so the texts line up: with 4 keys a
    // two-byte hint gets 2 blanks.
    if (pad_to_keys && static_cast<std::int64_t>(item.hint.size()) < lumo.key_count) {
      entry.append(static_cast<std::size_t>(std::min<std::int64_t>(lumo.key_count, 9)) -
                       std::min(item.hint.size(), std::size_t{9}),
                   ' ');
    }
    entry += item.text;
    entry += ' ';
    std::string text(item.text);
    text += ' ';
    // A candidate that no longer fits the fixed lines ends the page early;
    // the first one is cut on a character boundary rather than dropped.
    if (!line.append(entry) || !texts.append(text)) {
      if (count > 0) break;
      line.append(entry.substr(0, cut_on_char_boundary(entry, line.room())));
      texts.append(text.substr(0, cut_on_char_boundary(text, texts.room())));
      ++count;
      break;
    }
    ++count;
  }
  set_extension_a_counts(first, count);
  return count;
}

// Packs candidates from the recorded start of page fys until the line is full, the page limit is
// reached or the list ends, then records the start of the following page.
int fyhzcz1(char* /*block*/) {
  clear_lines();
  const std::string_view text = candidate_text();
  if (text.empty() || hzcs <= 0) {
    hzcs = 0;
    lm18hz1 = lm18hz0 = 0;
    return 0;
  }
  const int limit = candidate_line_width() - 19;
  const int per_page = candidates_per_page();
  const bool big_keyboard = bigkeybz == 1;

  if (fys < 0) fys = 0;
  // The start of page fys + 1 is written below, so fys must stay one short of the last array
  // index.
  if (fys > kMaxPages - 2) fys = kMaxPages - 2;
  // A page can be reached only through the one before it: with starts recorded up to page 2, a
  // request for page 5 shows page 2.
  if (fys > g_pages_recorded) fys = g_pages_recorded;
  // Page 0 drops all earlier records, which is how a new list gets rid of those of the previous
  // one.
  if (fys == 0) {
    g_pages_recorded = 0;
    hzcs1[0] = 0;
    fys2[0] = 0;
  }
  // Steps back past starts that lie beyond the present list; page 0 starts at offset 0 and ends
  // the search.
  while (fys > 0 && (hzcs1[fys] >= hzcs || fys2[fys] < 0 ||
                     static_cast<std::size_t>(fys2[fys]) >= text.size())) {
    --fys;
  }
  int index = hzcs1[fys];
  std::size_t offset = static_cast<std::size_t>(fys2[fys]);
  const int first = index;
  lumo.prev_page = fys > 0 ? 1 : 0;
  lumo.next_page = 1;

  LineBuffer line(lumo.cand_line, kLineSize);
  LineBuffer texts(lumo.page_texts, kLineSize);
  int count = 0;
  while (index < hzcs) {
    const std::size_t item_offset = offset;
    CandidateItem item;
    std::size_t next_offset = offset;
    if (!next_candidate_item(text, next_offset, item)) break;
    // This candidate may start the next page.
    hzcs1[fys + 1] = index;
    fys2[fys + 1] = static_cast<std::int32_t>(item_offset);
    if (count >= per_page) break;
    std::string entry;
    if (!big_keyboard) {
      entry += page_label(count);
      entry += ':';
    }
    entry += item.hint;
    entry += item.text;
    entry += ' ';
    std::string page_text(item.text);
    page_text += ' ';

    const std::size_t line_before = line.length();
    const std::size_t texts_before = texts.length();
    // A refused buffer is given the width `limit`, so it takes the same path as a line that is too
    // wide. Either buffer may already hold the entry, so both are cut back.
    const bool fits_buffers = line.append(entry) && texts.append(page_text);
    const int width = fits_buffers ? measure(line.view()) + (big_keyboard ? 8 * (count + 1) : 0) : limit;
    if (width >= limit) {
      if (count > 0) {
        line.truncate(line_before);
        texts.truncate(texts_before);
        break;
      }
      // Not even the first candidate fits: show as much of it as fits, cut
      // on a character boundary, and let the next page start after it.
      line.truncate(0);
      texts.truncate(0);
      line.append(entry.substr(0, cut_on_char_boundary(entry, line.room())));
      texts.append(page_text.substr(0, cut_on_char_boundary(page_text, texts.room())));
      const int extra = big_keyboard ? 8 : 0;
      // Only the display line is shortened to the pixel width; page_texts keeps as much of the
      // text as its buffer holds.
      line.truncate(longest_fitting_prefix(line.view(), limit - extra));
    }
    ++count;
    ++index;
    offset = next_offset;
    // A first candidate that had to be cut has the page to itself.
    if (width >= limit) break;
  }
  if (index < hzcs) {
    // The text may end before hzcs items: the count is corrected.
    CandidateItem probe;
    std::size_t probe_offset = offset;
    if (!next_candidate_item(text, probe_offset, probe)) hzcs = index;
  }
  // Index and byte offset describe the same item and must be stored together; the next page
  // resumes from both without rescanning the list.
  hzcs1[fys + 1] = std::min(index, hzcs);
  fys2[fys + 1] = static_cast<std::int32_t>(offset);
  if (index >= hzcs) lumo.next_page = 0;
  // Paging back keeps the records of later pages, so they can be reached directly again.
  g_pages_recorded = std::max(g_pages_recorded, fys + 1);
  set_extension_a_counts(first, count);
  trim_trailing_blanks(lumo.cand_line);
  return count;
}

// Brings the first phrase (mode 0) or the first single character (mode -1) to the front by
// rotating the text at that item. Returns the cut offset, the text's length when nothing was
// moved, or kReorderImpossible when one of the two kinds is absent.
int outdzpx(int mode) {
  const std::string_view text = candidate_text();
  std::size_t offset = 0;
  CandidateItem item;
  std::size_t first_single = std::string_view::npos;
  std::size_t first_phrase = std::string_view::npos;
  while (next_candidate_item(text, offset, item)) {
    // A reference is several bytes long but stands for one character, so it counts as 2, like a GB
    // character. Three-byte texts count as neither kind.
    const std::size_t length = (!item.text.empty() && item.text[0] == '&') ? 2 : item.text.size();
    if (length <= 2 && first_single == std::string_view::npos) first_single = item.start;
    if (length >= 4 && first_phrase == std::string_view::npos) first_phrase = item.start;
    if (first_single != std::string_view::npos && first_phrase != std::string_view::npos) break;
  }
  if (first_single == std::string_view::npos || first_phrase == std::string_view::npos) {
    return kReorderImpossible;
  }
  std::size_t cut = text.size();
  // If single characters fill bytes 0 to 11 and the first phrase starts at 12, mode 0 cuts at 12:
  // the bytes from there on move to the front and the first 12 follow.
  if (mode == 0 && first_single < first_phrase) cut = first_phrase;
  if (mode == -1 && first_phrase < first_single) cut = first_single;
  if (cut == text.size()) return static_cast<int>(cut);

  // The whole text is rotated in a scratch of its own size: the block's
  // 2000-byte scratch cannot hold a Pinyin list of up to 4950 bytes.
  std::string rotated(text.substr(cut));
  // Without a blank at the joint, the old last item would run into the old first one.
  if (rotated.empty() || static_cast<unsigned char>(rotated.back()) > 0x20) rotated += ' ';
  rotated += text.substr(0, cut);
  // The added blank can make a full buffer too long: 7599 bytes become 7600 and leave no place for
  // the NUL, so the list keeps its order.
  if (rotated.size() + 1 > kCandidateBufferSize) {
    log_error("candidate list too long to reorder: " + std::to_string(rotated.size()) + " bytes");
    return static_cast<int>(text.size());
  }
  // `text` is a view into this same buffer, so both halves had to be copied out before this write.
  // hzcs stays valid because the rotation moves whole items.
  std::memcpy(hzcbuf, rotated.data(), rotated.size());
  hzcbuf[rotated.size()] = '\0';
  return static_cast<int>(cut);
}

// The candidate buffer every engine reports into, and its counters.
//
// hzcbuf (7600 bytes in the data block header) holds a NUL-terminated text
// of items separated by one or more bytes of 0x20 or less. An item is one
// ASCII digit d, then d code-hint bytes shown before the text (Wubi code
// letters; a hint byte may be a blank), then the GB text of the candidate,
// every byte above 0x20 ("&#%d;" references for characters outside GBK,
// "99" for an Extension-A placeholder), then a blank. `hzcs` (composition.h)
// counts the items; datbuf1 holds the priorities of ranked engines.
//
// Fillers append through append_candidate_text / add_candidate so the text
// can never run past the buffer: each filler passes its own fill mark and
// appending stops once the text has reached it; whatever the mark, an item
// that would not fit into the buffer with its NUL is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t kCandidateBufferSize = 7600;
inline constexpr std::size_t kPriorityEntries = 1100;
inline constexpr std::uint16_t kDefaultPriority = 28479;
// A new ranked item is refused while datbuf1[0] exceeds this.
inline constexpr int kMaxRankedCount = 1000;

// Fill marks: a filler appends only while the text is shorter than its mark.
inline constexpr std::size_t kWubiFillMark = 3450;
inline constexpr std::size_t kExtensionAFillMark = 3480;
inline constexpr std::size_t kPinyinFillMark = 4950;
inline constexpr std::size_t kFreeFormFillMark = 5500;

// Page records: the layout records the start of each page it reaches.
inline constexpr int kMaxPages = 200;
inline constexpr std::size_t kLineSize = 600;  // lumo.page_texts, lumo.cand_line

extern std::int32_t pyczzs0;             // leading phrase candidates (Pinyin, free-form)
extern std::int32_t hzcs1[kMaxPages];    // index of each page's first candidate
extern std::int32_t fys2[kMaxPages];     // byte offset of that candidate's item
extern std::int64_t hz18;                // Extension-A candidates ending the list (Wubi lookup)
extern std::int64_t lm18hz1;             // of them: from the run's start to the shown page's end
extern std::int64_t lm18hz0;             // of them: before the shown page
// Big-keyboard mode (the process's big keyboard sets it; 0 in tests).
extern std::int32_t bigkeybz;
// Length of hzcbuf after the user-defined-code candidates of a Pinyin search.
extern std::int32_t zdycd;

// Length of the text in hzcbuf (never more than kCandidateBufferSize - 1; 0
// when the block is not attached).
std::size_t candidate_text_length();

// Empties hzcbuf, hzcs and the ranked count datbuf1[0].
void clear_candidates();

// Appends raw bytes (items or parts of one) to the end of the text, then a
// NUL. Refused (false, nothing written) when the text has already reached
// `mark` or the bytes and the NUL would not fit into the buffer. hzcs is not
// touched: the caller counts the items it completed.
bool append_candidate_text(std::string_view bytes, std::size_t mark = kWubiFillMark);

// Appends one whole item: the digit of hint's length, the hint bytes (at most
// 9), the text and a blank; counts it in hzcs. False when refused as above or
// when text is empty.
bool add_candidate(std::string_view text, std::string_view hint = {},
                   std::size_t mark = kWubiFillMark);

// One item of a candidate text, as views into it.
struct CandidateItem {
  std::size_t start = 0;  // offset of the item's digit (or text when it has none)
  std::size_t end = 0;    // offset just past the item's text
  std::string_view hint;
  std::string_view text;
};

// Reads the item at or after `offset` in `buffer` (separators skipped) and
// moves `offset` past it. False when no item is left. An item that does not
// start with a digit is read as text without hint; a hint count larger than
// what follows is cut at the end of the buffer.
bool next_candidate_item(std::string_view buffer, std::size_t& offset, CandidateItem& item);

// The current candidate text of hzcbuf as a view (empty when not attached).
std::string_view candidate_text();

// Whether some item of hzcbuf has exactly this text.
bool has_candidate(std::string_view text);

// Offset just past the first occurrence of pattern in text, 0 when absent.
int InStrA(const char* text, const char* pattern);

// Copies n bytes of source (fewer when source ends first) and a NUL; the
// destination must hold n + 1 bytes.
void lstrcpyn(char* destination, const char* source, int n);

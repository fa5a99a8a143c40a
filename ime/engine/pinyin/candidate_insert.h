// The ranked candidate buffer: hzcbuf holds blank-separated items and
// datbuf1 their priorities ([0] the count, then one u16 per item in
// descending order). Pinyin, free-form and digit candidates enter it only
// through pyczaddout, which keeps the items sorted by priority and the two
// arrays in step.
#pragma once

#include <cstddef>
#include <cstdint>

// An insertion refused because the priorities (or the buffer) are full; it
// is larger than every caller's stop threshold.
inline constexpr int kInsertRefused = 6144;
// Priority of the items of an unranked list.
inline constexpr std::uint16_t kListedPriority = 28479;
// Items whose priorities are kept, at most.
inline constexpr int kMaxPriorities = 1000;

// Inserts text with priority a after every item of equal or higher
// priority. Type 0 makes an item without the leading "0" (other engines),
// types 1-3 "0" + text. A text already listed: types 0 and 1 leave it
// (result 0); types 2 and 3 move it when its priority is below a (type 3
// first raises a to one above the larger of both). Returns the new length
// of the buffer text when an item was added, 0 when one was moved or left,
// kInsertRefused when the priorities or the buffer are full.
int pyczaddout(char* buffer, const char* text, std::uint16_t a, int type);
// Removes the item equal to text when its priority is below a (and its
// priority entry); 1 when removed.
int pyczdelout(char* buffer, const char* text, std::uint16_t a, std::uint16_t* priorities);
// The dictionary scans' insertion: in full Pinyin with more than two parse
// alternatives a phrase found again by a later alternative is moved to the
// place its new grade earns, unless it stands among the items this pass
// has placed already.
int pyczaddout0(char* buffer, const char* text, std::uint16_t a);
// datbuf1[0] := n; priorities 1..n := kListedPriority, the rest 0.
void pyczplclea(int n);

// The item of buffer (its first 5900 bytes) whose text equals text:
// (1-based item number << 16) | the offset where the scan for that item
// began; 0 when none.
std::uint32_t zccmcl1(const char* buffer, const char* text);
// Text of item n of hzcbuf, counted from 0 (empty when there are fewer).
void gethczbuf(int n, char* out, std::size_t out_size);
// Puts text first: an item further down moves to the front in place of the
// first item, otherwise the first item's text is replaced. Priorities stay
// aligned with the items.
void addfistcz(const char* text);

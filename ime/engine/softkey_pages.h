// The content pages of the soft keyboard: the symbol pages, the emoji pages
// and the short texts (looked up by lmgbk3, ime/engine/digits), their page
// numbers, and the places in the candidate buffer where a click leaves a
// text for the key that comes back through fcitx.
//
// No X11 here: the key path pages and reads these tables as the soft
// keyboard's windows do, so they live with the engines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ime/engine/dispatch.h"  // kSoftKeyCount, kSoftKeySymbolsAt, ...

// Page kinds (skna).
inline constexpr int kPageLetters = 1;
inline constexpr int kPageShortTexts = 2;
inline constexpr int kPageSymbols = 3;
inline constexpr int kPageEmoji = 4;
inline constexpr int kPageSettings = 5;  // the big keyboard only

// Pages of each content kind; the one page number (softkey_symbol_page)
// serves all three.
inline constexpr int kSymbolPageCount = 12;
inline constexpr int kEmojiPageCount = 31;
inline constexpr int kShortTextPageCount = 250;

// Keys on a symbol or emoji page, ten a row.
inline constexpr int kSymbolKeys = 40;

// The emoji table in the soft-keyboard region: u32 code points; the emoji
// of page p (1..31) and index k (1..50) at 2000 + 4 (40 p + k - 29).
inline constexpr std::size_t kEmojiTableAt = 2000;
inline constexpr int kEmojiIndexMax = 50;

// getbqfhstr's output: UTF-8 at 0, the code point at 100; 40 bytes of each
// are cleared first.
inline constexpr std::size_t kEmojiCodeAt = 100;
inline constexpr std::size_t kEmojiClearBytes = 40;

// The lane pick slot (kSoftKeyStoredTextAt) holds '9', the text and two
// NULs; the key path takes texts of 1 to 48 bytes.
inline constexpr char kLanePickMark = '9';
inline constexpr std::size_t kLanePickTextMax = 48;
// The short-text slots that lmgbk3 fills.
inline constexpr std::size_t kShortTextSlotAt = 200;
inline constexpr std::size_t kFirstShortTextSlotAt = 3000;
inline constexpr std::size_t kFirstShortTextSlotSize = 200;  // ends where the lane pick slot begins
static_assert(kFirstShortTextSlotAt + kFirstShortTextSlotSize <= kSoftKeyStoredTextAt);

// The number of pages of the current page kind: 31 emoji, 250 short
// texts, else 12.
int softkey_page_count(int page_kind);

// Steps the page number of the current page kind (skna above 1) forward
// (direction 1) or back (any other direction), wrapping at both ends, and
// marks the settings record changed, so the page is saved.
void adddelfuhym(int direction);

// The emoji of page (1..31, else 1) and index (1..50, else 1) from the table
// in the block's soft-keyboard region: its UTF-8 at `out` and its code
// point at out + 100 (16 bits when 1..0xFFFE, else 32 bits). `out` holds at
// least 140 bytes. Returns the code point, 0 for an empty place or when the
// block has no such region.
int getbqfhstr(int page, int index, char* out, char* block);

// Offset in the soft-keyboard region of the symbol of page 1..12 and key
// position 0..39.
std::size_t symbol_entry_offset(int page, int position);
// The 16-bit entry there; 0 when the region does not reach it.
std::uint16_t symbol_entry(const char* block, int page, int position);
// What the entry stands for: GB text for an offset below 1031 (its low
// byte, then its high byte, each only when it is a visible byte), from 1031
// on the reference "&#%d;" of a UTF-16 code unit.
std::string symbol_entry_text(std::uint16_t entry, std::size_t offset);

// The character typed for key position 0..47 of the key character row; 0
// when there is none.
char softkey_key_character(const char* block, int position);

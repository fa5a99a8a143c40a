// Full-width forms of the printable keys and the symbol pages that "/"
// opens in the semicolon state.
#pragma once

#include <cstdint>

// The full-width form of a printable ASCII key as a GB character (low byte
// first): 0xA3 followed by key + 0x80 ('A' gives Ａ, '!' gives ！), the
// ideographic space for ' '. 0 for keys outside ' '..'~', which have none.
std::uint16_t fullwidth_form(std::uint8_t key);

// Symbols a page: 10, or 6 in the status-bar window styles (0 and 1) when the
// status bar is at most 509 pixels wide.
int symbol_page_size();

// Fills the candidate buffer hzcbuf with symbol page `page` of the symbol
// table in the block at `block` and returns the number of symbols on it
// (0 for a page past the end of the table, a negative page or no block).
int lmfh1(int page, char* block);

// Cutting the candidate list (candidate_list.h) into pages: fills lumo's
// page_texts and cand_line and the page marks, and records where each page
// starts so that paging back works.
#pragma once

#include <cstdint>

// Lays out page `page` of hzcbuf with the candidate font and returns the
// number of candidates on it. In Pinyin and free-form mode a negative page
// means page -page-1; on the first page a paging key reorders the list
// (-1: single characters first, 0: phrases first).
int fyhzcz(int page, char* block);
// Ten candidates a page (window style 3, symbol pages); otherwise hands over
// to fyhzcz1.
int fyhzcz0(int page, char* block);
// As many candidates as fit the window's width, from the recorded start of
// page `fys`.
int fyhzcz1(char* block);

// Reorders hzcbuf: mode 0 puts phrases first, mode -1 single characters
// first. Returns 100000 when the text lacks either kind, else the offset in
// the old text where the moved part began (the text's length when nothing
// moved).
int outdzpx(int mode);

// Copies GB text for measuring: every "&#%d;" reference becomes the two
// bytes 0xB5 0xB5 (a surrogate pair one such placeholder; a reference
// without ';' takes the rest of the text). The destination needs no more
// room than the source. Returns a pointer to the destination's NUL.
char* lmgbtogb(const char* source, char* destination);

// The window's width for the candidate line of fyhzcz1, in pixels.
int candidate_line_width();
// The most candidates fyhzcz1 puts on one page.
int candidates_per_page();

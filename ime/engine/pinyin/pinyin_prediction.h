// The predicted rest of the sentence: after every Pinyin search the first
// candidate is continued from the search-result text or the sentence
// memory. The composition shows the continuation; ',' takes it over one
// character at a time, '.' commits the whole predicted sentence.
#pragma once

#include <cstddef>

// Bytes of the first candidate the prediction starts from.
inline constexpr std::size_t kPredictedFromMax = 50;
// Bytes of the first candidate that '.' commits: as long as a candidate's
// text may be, so that it is never cut (the prediction follows it in
// pred_text).
inline constexpr std::size_t kFirstCandidateMax = 250;

// Builds hzcbuf1 ("0" + the first candidate), the continuation in hzcbuf2,
// pred_tail and pred_text.
void build_prediction(char* data);
// Continuation of text (its last 8 bytes from `offset`) into out: the rest
// of the first search result that begins with text, else the sentence
// memory's prediction.
void pylmyj(const char* text, int offset, char* out, int mode, char* data);
// Cuts text before its first blank, ',', '?', ';' or Chinese sentence mark.
void tsyjbdfhcl(char* text);
// Lengthens the first candidate by the next predicted character; the bytes
// inserted (0 when the candidate and the prediction part).
int addhzczyjjj();
